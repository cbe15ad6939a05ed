// get_settings and save_settings.

#include "app/commands/command_args.h"
#include "app/commands/commands.h"
#include "app/commands/record_args.h"
#include "app/commands/runtime_settings.h"
#include "core/model/answers.h"
#include "core/store/settings_store.h"

namespace ostrel::commands {

CommandOutcome get_settings(const nlohmann::json&, AppHandle) {
  return resolve_json(model::app_settings_to_json(store::load_settings()));
}

// Stores first and applies second. A failed write rejects before the running system is touched; a
// failed step while applying still resolves, with its text as the warning, because the file has
// been written by then.
CommandOutcome save_settings(const nlohmann::json& args, AppHandle app) {
  auto settings = read_settings_arg(args, "save_settings");
  if (!settings) return reject_text(settings.error());

  if (Status written = store::write_settings_file(settings.value()); !written) return reject_text(written.error());

  // The closure carries its own copy of the settings to the main thread.
  auto applied =
      app.platform.run_on_main_thread([app, copy = settings.value()] { return apply_system_settings(app, copy); });
  // The file is already written here, so this refusal does not mean that nothing was saved.
  if (!applied.ok()) return reject_text("Could not apply settings: " + applied.error());

  model::SaveSettingsAnswer answer{settings.value(), std::nullopt};
  try {
    // Blocks until the main thread has run the closure or dropped it.
    Status result = applied.value().get();
    if (!result) answer.warning = result.error();
  } catch (const std::future_error&) {
    // The main thread dropped the closure without running it: no warning to give.
  }
  return resolve_json(model::save_settings_answer_to_json(answer));
}

}  // namespace ostrel::commands
