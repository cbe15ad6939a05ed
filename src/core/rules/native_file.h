#pragma once
// What the key-file rule asks of the operating system's paths and files.

#include <string>
#include <string_view>

namespace ostrel::rules {

// Whether `path` is absolute by the rules of this system's paths.
bool is_absolute_native_path(std::string_view path);

// Whether `path` names an existing file that is not a folder; links are
// followed, and a path whose attributes cannot be read counts as missing.
bool is_existing_file(const std::string& path);

}  // namespace ostrel::rules
