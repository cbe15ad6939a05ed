#pragma once
// The setup step: runs once on the main thread when the event loop is ready
// and the window "main" exists (hidden). Nothing in it stops the start-up;
// problems become warnings on standard error.

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "app/app_handle.h"
#include "app/window/window_host.h"

namespace ostrel::startup {

// What setup needs of the shell beside the window itself.
class StartupShell {
 public:
  virtual ~StartupShell() = default;
  // The theme of the whole application; nullopt follows the operating system.
  virtual void set_app_theme(std::optional<config::WindowTheme> theme) = 0;
  // Makes a close request of the window "main" ask on_main_window_close_requested.
  virtual void install_close_handler() = 0;
  // After a hidden start: shows the window unless a tray shows the tray icon
  // within `wait`; without the icon the user could not find the window.
  virtual void show_window_unless_tray_shown(std::chrono::milliseconds wait) = 0;
};

// Printed after "Runtime settings warning: " when "settings.json" is there
// but does not read: start-up then leaves start at login, the tray and the
// global shortcut as they are and shows the window.
inline constexpr const char* kNotAppliedWarning =
    "settings.json did not read; start at login, the tray and the global shortcut were not applied";

// First removes what replacements of ended processes left in the data
// folder. `args`: the process's command line, the program path included.
// Returns the folder rules' repair (start_folder_rules_repair), which goes on
// in the background; only tests wait for it.
std::future<void> setup_app(AppHandle app, window::WindowHost& window, StartupShell& shell,
                            const std::vector<std::string>& args);

// A close request of the window "main": reads the settings afresh; with the
// tray and running in the background both on, and the tray icon shown (a
// tray host holds it), it hides the window and answers true (close
// cancelled), otherwise false (the window closes).
bool on_main_window_close_requested(window::WindowHost& window, bool tray_shown);

// Creates the first profile from the global Git identity when there is no
// "profiles.json" yet; problems go to standard error.
void create_initial_profile();

}  // namespace ostrel::startup
