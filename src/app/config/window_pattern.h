#pragma once
// Glob matching of window labels against the permission table's patterns.

#include <string>
#include <string_view>

namespace ostrel::config {

// Linux: fnmatch with no flags. Windows: "*" and "?" wildcards, every other
// character literal (the built-in patterns use none of the bracket forms).
// `label` must not hold a NUL byte.
bool window_pattern_matches(const std::string& pattern, std::string_view label);

}  // namespace ostrel::config
