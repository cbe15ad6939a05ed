#pragma once
// Waiting for the shell's native dialogs.

#include <filesystem>
#include <optional>
#include <string>

#include "app/platform.h"

namespace ostrel::commands {

// The chosen path; a cancel, or a dialog the shell dropped, gives nullopt.
std::optional<std::filesystem::path> wait_for_dialog(DialogResult result);

// A path as text, with bytes that are not UTF-8 replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace ostrel::commands
