#pragma once
// Paths as UTF-8 text and back. Linux paths are bytes and pass unchanged;
// Windows paths are UTF-16 and are converted (the standard library's own
// narrow conversion there follows the C locale, not UTF-8).

#include <filesystem>
#include <string>
#include <string_view>

namespace ostrel::text {

// Linux: the path's bytes as they are. Windows: UTF-8, unpaired surrogates
// replaced by U+FFFD.
std::string native_path_text(const std::filesystem::path& path);

// Linux: the bytes as they are. Windows: decoded as UTF-8, invalid
// sequences replaced by U+FFFD.
std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace ostrel::text
