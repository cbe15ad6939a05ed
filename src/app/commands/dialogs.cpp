/*
 * Collects a dialog's result, folding an exception from get() into the nullopt that a cancel
 * gives, and makes paths valid UTF-8.
 */
#include "app/commands/dialogs.h"

#include "core/text/native_path.h"
#include "core/text/utf8.h"

namespace ostrel::commands {

std::optional<std::filesystem::path> wait_for_dialog(DialogResult result) {
  try {
    return result.get();
  } catch (...) {
    return std::nullopt;
  }
}

std::string path_text(const std::filesystem::path& path) { return text::to_valid_utf8(text::native_path_text(path)); }

}  // namespace ostrel::commands
