#pragma once
// One conditional include of the global configuration that binds a folder
// to a profile's include file.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::git {

struct FolderRule {
  std::string key;    // "includeIf.gitdir/i:<folder>/.path"
  std::string value;  // the include file's path with forward slashes
};

// The rule key for a folder in its normal form; "gitdir/i" matches without
// regard to letter case and the "/" makes it cover everything below.
std::string folder_rule_key(std::string_view normal_folder);

// The same condition spelled with "/**" at the end of the folder, which git
// adds by itself to a folder ending in "/": a stand-in that holds the folder
// while its rule moves.
std::string folder_rule_twin_key(std::string_view key);

// Takes pairs off the front of a listing (NUL-separated "key\nvalue") and
// returns the next "includeif.*.path" one whose value begins with `prefix`
// (byte for byte); nullopt when the listing is used up. Rules pointing
// elsewhere are the user's own and are passed over, and so are other keys.
std::optional<FolderRule> next_managed_folder_rule(std::string_view& listing, std::string_view prefix);

}  // namespace ostrel::git
