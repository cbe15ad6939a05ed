#pragma once
// "~/" expansion against the user's home folder (env::home_folder).

#include <string>
#include <string_view>

namespace ostrel::rules {

// "~/rest" becomes the home folder joined with "rest" (the separator, "/" or
// on Windows "\", inserted unless the home folder ends with one); any other path, and every path when no home
// folder is known, comes back unchanged. Never fails. Malformed UTF-8 in the
// result is replaced by U+FFFD.
std::string expand_home(std::string_view path);

}  // namespace ostrel::rules
