#pragma once
// The path rules of Windows, as plain text work: built and tested everywhere,
// used by the Windows build.

#include <string>
#include <string_view>

namespace ostrel::rules {

// "/" and "\" both separate folders.
bool is_windows_separator(char c);

// Absolute: a drive prefix ("C:") directly followed by a separator, or a
// UNC, device or verbatim path, which begins with two separators
// ("\\server\share\x", "\\.\pipe\x", "\\?\C:\x"). "/keys/id" (rooted on the
// current drive) and "C:keys" (relative to that drive's folder) are not.
bool is_absolute_windows_path(std::string_view path);

// `base` and `rest` joined by "\", unless `base` is empty or already ends
// with a separator; `rest` keeps its own separators.
std::string join_windows_path(std::string_view base, std::string_view rest);

}  // namespace ostrel::rules
