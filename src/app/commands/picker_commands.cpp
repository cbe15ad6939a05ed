// select_directory and select_ssh_key_file.

#include <system_error>

#include "app/commands/command_args.h"
#include "app/commands/commands.h"
#include "app/commands/dialogs.h"
#include "core/env/folders.h"
#include "core/text/native_path.h"

namespace ostrel::commands {

// The answer is the path as a JSON string, or null after a cancel.
CommandOutcome select_directory(const nlohmann::json&, AppHandle app) {
  auto chosen = wait_for_dialog(app.platform.pick_folder_dialog({"Select Folder"}));
  if (!chosen) return resolve_null();
  return resolve_json(json_string(path_text(*chosen)));
}

CommandOutcome select_ssh_key_file(const nlohmann::json&, AppHandle app) {
  OpenFileOptions options;
  options.title = "Select SSH Key File";
  // Without a home folder, or without a .ssh folder in it, starting_folder stays unset and the
  // dialog still opens.
  if (auto home = env::home_folder()) {
    std::filesystem::path ssh_dir = text::path_from_utf8(*home) / ".ssh";
    std::error_code ec;
    // The error_code overload returns false for a missing or unreadable folder, where the other
    // overload could throw.
    if (std::filesystem::is_directory(ssh_dir, ec)) options.starting_folder = ssh_dir;
  }
  auto chosen = wait_for_dialog(app.platform.open_file_dialog(options));
  if (!chosen) return resolve_null();
  return resolve_json(json_string(path_text(*chosen)));
}

}  // namespace ostrel::commands
