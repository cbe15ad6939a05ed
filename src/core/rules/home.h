#pragma once
// The user's home folder and "~/" expansion.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::rules {

// Linux: $HOME when set and not empty, else the password database's entry
// for the current user. Windows: the user's profile folder. nullopt when
// none is known.
std::optional<std::string> home_folder();

// "~/rest" becomes the home folder joined with "rest" (the separator, "/" or
// on Windows "\", inserted unless the home folder ends with one); any other path, and every path when no home
// folder is known, comes back unchanged. Never fails. Malformed UTF-8 in the
// result is replaced by U+FFFD.
std::string expand_home(std::string_view path);

}  // namespace ostrel::rules
