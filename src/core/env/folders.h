#pragma once
// The folders the environment names: the user's home, the configuration
// folder and folders given by environment variables. Nothing is cached and
// nothing is created.

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.h"

namespace ostrel::env {

// Linux: $HOME when set and not empty, else the password database's entry
// for the current user. Windows: the user's profile folder. nullopt when
// none is known.
std::optional<std::string> home_folder();

// The per-user configuration folder. Linux: $XDG_CONFIG_HOME when it is an
// absolute path (the base-directory rules ignore an unset, empty or relative
// one), else ~/.config. Windows: the roaming application-data folder. The
// failure text says why none can be determined.
Result<std::filesystem::path> config_home();

// The variable's value as a path, when it is set, not empty and valid
// Unicode; read in the system's own encoding: bytes on Linux, UTF-16 on
// Windows (the ANSI form there loses every character outside the code page,
// such as the "é" of "José").
std::optional<std::filesystem::path> environment_path(const char* name);

}  // namespace ostrel::env
