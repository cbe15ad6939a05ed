#pragma once
// The operations the shell offers on the window "main". Only the main thread
// calls them; each returns false when the operation failed, which callers
// ignore (window operations are best effort).

#include <optional>
#include <string>

#include "app/config/main_window_settings.h"  // Rgba, WindowTheme
#include "app/event_time.h"

namespace ostrel::window {

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // False once the window has been destroyed (or before it was created).
  virtual bool exists() = 0;

  virtual bool set_skip_taskbar(bool skip) = 0;
  virtual bool unminimize() = 0;
  virtual bool show() = 0;
  virtual bool hide() = 0;
  // `time`: the input that asked for the window (kNoEventTime: none known).
  virtual bool focus(EventTime time) = 0;
  virtual bool run_script(const std::string& script) = 0;
  // nullopt when the query failed.
  virtual std::optional<bool> is_visible() = 0;

  // nullopt: follow the operating system.
  virtual bool set_theme(std::optional<config::WindowTheme> theme) = 0;
  // nullopt when the window cannot tell.
  virtual std::optional<config::WindowTheme> current_theme() = 0;
  virtual bool set_background_color(config::Rgba color) = 0;
  virtual bool set_page_background_color(config::Rgba color) = 0;
};

}  // namespace ostrel::window
