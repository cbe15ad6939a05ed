#pragma once
// One conditional include of the global configuration that binds a folder
// to a profile's include file.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::git {

struct FolderRule {
  std::string key;    // "includeIf.gitdir:<folder>/.path"
  std::string value;  // the include file's path with forward slashes
};

// The rule key for a folder in its normal form; the "/" makes it cover
// everything below. Where the file system tells letter case apart the
// condition does too ("gitdir:"), so "~/Work" never takes in "~/work";
// Windows matches without regard to case ("gitdir/i:").
std::string folder_rule_key(std::string_view normal_folder);

// Takes pairs off the front of a listing (NUL-separated "key\nvalue") and
// returns the next "includeif.*.path" one whose value begins with `prefix`
// (byte for byte); nullopt when the listing is used up. Rules pointing
// elsewhere are the user's own and are passed over, and so are other keys.
std::optional<FolderRule> next_managed_folder_rule(std::string_view& listing, std::string_view prefix);

}  // namespace ostrel::git
