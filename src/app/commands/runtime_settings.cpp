/*
 * Collects the error text of each step in one list and only at the end turns the list into a
 * single Status. The tray step gets nothing from the settings argument, so the settings have to be
 * stored before this runs, or the tray shows the previous ones.
 */
#include "app/commands/runtime_settings.h"

#include <string>
#include <vector>

#include "app/commands/autostart.h"
#include "core/rules/accelerator.h"
#include "core/text/join.h"
#include "core/text/trim.h"

namespace ostrel::commands {

Status apply_system_settings(AppHandle app, const model::AppSettings& settings) {
  std::vector<std::string> failures;

  if (Status applied = apply_launch_at_login(app, settings.launch_at_login); !applied) {
    failures.push_back(applied.error());
  }

  // The tray reads "settings.json" itself, so it follows what is stored.
  if (Status shown = app.platform.refresh_tray(); !shown) failures.push_back("Menu bar: " + shown.error());

  // The previous shortcut goes first, so a changed or cleared one does not stay active. It is gone
  // as well when the new text turns out to be invalid.
  app.platform.unregister_all_shortcuts();
  std::string shortcut(text::trim(settings.global_shortcut));
  if (!shortcut.empty()) {
    auto parsed = rules::parse_accelerator(shortcut);
    if (!parsed.ok()) {
      failures.push_back("Shortcut: Invalid shortcut '" + shortcut + "': " + parsed.error());
    } else if (Status registered = app.platform.register_shortcut(shortcut); !registered) {
      failures.push_back("Shortcut: Failed to register shortcut: " + registered.error());
    }
  }

  if (failures.empty()) return {};
  return failure(text::join_messages(failures));
}

}  // namespace ostrel::commands
