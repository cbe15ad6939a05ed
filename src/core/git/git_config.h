#pragma once
// Reading and setting the user's global Git configuration, always through
// `git` itself; Git's files are never opened here.
//
// Thread-safety: no shared state; every call runs git afresh and blocks the
// calling thread until it exits.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/git/git_command.h"

namespace ostrel::git {

// Key as git lists it (section and variable lower case) to value; of a key
// listed twice the later value counts. Built per use, never cached.
using GitConfigMap = std::unordered_map<std::string, std::string>;

// One key/value pair of a NUL-separated listing ("key\nvalue\0...").
struct ConfigListingItem {
  std::string key;
  std::string value;
};

// Takes the next pair off the front of `listing`: pieces are split at NUL
// (a last piece without NUL counts), empty pieces and pieces without a line
// feed are passed over, and malformed UTF-8 becomes U+FFFD. Only the first
// line feed separates key and value. nullopt when the listing is used up.
std::optional<ConfigListingItem> next_config_listing_item(std::string_view& listing);

// `key` as git lists it: section and variable name lower-cased (ASCII), a
// subsection between them kept as written.
std::string listed_config_key(std::string_view key);

// Parses a whole listing into a map.
GitConfigMap parse_git_config_listing(std::string_view listing);

// The global configuration as Git uses it outside any repository: with the
// files it includes, whose later values win. A missing git or configuration
// gives an empty map.
GitConfigMap read_global_git_config(process::ProcessRunner& runner = process::system_process_runner());

// Looks the key up with its ASCII letters lower-cased; absent gives "".
std::string config_map_get(const GitConfigMap& map, std::string_view key);

// One listing; the key is looked up exactly as given. Absent or empty gives nullopt.
std::optional<std::string> git_config_get_global(std::string_view key,
                                                 process::ProcessRunner& runner = process::system_process_runner());

// Sets one global key. git's own error output is not captured.
Status git_config_set_global(std::string_view key, std::string_view value,
                             process::ProcessRunner& runner = process::system_process_runner());

}  // namespace ostrel::git
