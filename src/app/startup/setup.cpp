#include "app/startup/setup.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/commands/runtime_settings.h"
#include "app/startup/folder_rules_repair.h"
#include "app/startup/initial_profile_id.h"
#include "app/startup/launch_decision.h"
#include "app/startup/show_marker.h"
#include "app/window/main_window.h"
#include "core/git/git_config.h"
#include "core/model/app_settings.h"
#include "core/model/profile.h"
#include "core/store/abandoned_temp_files.h"
#include "core/store/data_folder.h"
#include "core/store/migration.h"
#include "core/store/profile_store.h"
#include "core/store/settings_store.h"
#include "core/store/stored_file.h"

namespace ostrel::startup {
namespace {

void warn(const char* prefix, const std::string& text) {
  std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

void migrate() {
  auto migrated = store::migrate_from_previous_version();
  if (!migrated.ok()) warn("Migration warning: ", migrated.error());
}

void prepare_window(window::WindowHost& window, const model::AppSettings& settings, bool hidden, StartupShell& shell) {
  const std::string stored_theme(model::theme_mode_name(settings.theme));
  window.set_theme(fixed_theme(stored_theme));
  const config::Rgba color = background_for(stored_theme, window.current_theme());
  if (window.set_background_color(color)) window.set_page_background_color(color);
  if (hidden) {
    // The window was created hidden; showing it only to hide it again would
    // map its frame for a moment, a flash on the desktop at every login.
    window.set_skip_taskbar(true);
    window.hide();
  } else {
    window.set_skip_taskbar(false);
    window.show();
    window.focus(kNoEventTime);
  }
  shell.install_close_handler();
}

}  // namespace

void create_initial_profile() {
  auto path = store::profiles_file_path();
  if (!path.ok()) {
    warn("Initial profile warning: ", path.error());
    return;
  }
  // Only a path with nothing at it is a first start: a dangling link or a
  // file that cannot be read still holds the user's list.
  if (!store::nothing_at(path.value())) return;

  auto name = git::git_config_get_global("user.name");
  auto email = git::git_config_get_global("user.email");
  if (!name || name->empty() || !email || email->empty()) return;

  model::Profile profile;
  profile.id = initial_profile_id(std::chrono::system_clock::now(), static_cast<std::uint32_t>(getpid()));
  profile.name = *name;
  profile.email = *email;
  profile.description = "Automatically created profile";
  auto written = store::write_profiles_file({profile});
  if (!written.ok()) warn("Initial profile warning: ", written.error());
}

std::future<void> setup_app(AppHandle app, window::WindowHost& window, StartupShell& shell,
                            const std::vector<std::string>& args) {
  // What a killed or cut-short save of an earlier run left in the data folder.
  store::remove_abandoned_data_temp_files();
  migrate();
  create_initial_profile();
  std::future<void> repair = start_folder_rules_repair();
  const store::StoredSettings stored = store::load_stored_settings();
  const model::AppSettings& settings = stored.settings;
  const bool marker_found = take_show_marker();
  // Without the tray applied there is no icon to find a hidden window by.
  const bool hidden =
      !stored.unreadable && starts_hidden(args, settings.run_in_background, settings.tray_enabled, marker_found);

  shell.set_app_theme(fixed_theme(std::string(model::theme_mode_name(settings.theme))));
  if (window.exists()) prepare_window(window, settings, hidden, shell);

  // The defaults of a damaged file are not the user's choice: applying them
  // would, say, delete the entry that starts the application at login.
  if (stored.unreadable) {
    warn("Runtime settings warning: ", kNotAppliedWarning);
  } else if (auto applied = commands::apply_system_settings(app, settings); !applied.ok()) {
    warn("Runtime settings warning: ", applied.error());
  }
  if (hidden && window.exists()) shell.show_window_unless_tray_shown(kTrayHostWait);
  return repair;
}

bool on_main_window_close_requested(window::WindowHost& window, bool tray_shown) {
  const model::AppSettings settings = store::load_settings();
  if (!(settings.tray_enabled && settings.run_in_background && tray_shown)) return false;
  window::hide_main_window(window);
  return true;
}

}  // namespace ostrel::startup
