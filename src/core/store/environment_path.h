#pragma once
// A folder named by an environment variable, read in the system's own
// encoding: bytes on Linux, UTF-16 on Windows (the ANSI form there loses
// every character outside the code page, such as the "é" of "José").

#include <filesystem>
#include <optional>

namespace ostrel::store {

// The variable's value as a path, when it is set, not empty and valid Unicode.
std::optional<std::filesystem::path> environment_path(const char* name);

}  // namespace ostrel::store
