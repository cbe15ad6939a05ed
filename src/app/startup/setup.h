#pragma once
// The setup step: runs once on the main thread when the event loop is ready
// and the window "main" exists (hidden). Nothing in it stops the start-up;
// problems become warnings on standard error.

#include <chrono>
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

// `args`: the process's command line, the program path included.
void setup_app(AppHandle app, window::WindowHost& window, StartupShell& shell, const std::vector<std::string>& args);

// A close request of the window "main": reads the settings afresh; with the
// tray and running in the background both on, and the tray icon shown (a
// tray host holds it), it hides the window and answers true (close
// cancelled), otherwise false (the window closes).
bool on_main_window_close_requested(window::WindowHost& window, bool tray_shown);

// Creates the first profile from the global Git identity when there is no
// "profiles.json" yet; problems go to standard error.
void create_initial_profile();

}  // namespace ostrel::startup
