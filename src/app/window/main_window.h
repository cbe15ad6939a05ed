#pragma once
// Bringing the main window up and putting it away. Main thread only; every
// failure is ignored and the next step still runs.

#include "app/window/window_host.h"

namespace ostrel::window {

// Reloads the page when its root element of class "app" is missing (a failed load).
inline constexpr const char* kReloadBrokenPageScript =
    "if (!document.querySelector('.app')) { location.reload(); }";

// Taskbar entry on, unminimise, show, focus, then the reload script. `time`
// is the input that asked for the window.
void show_main_window(WindowHost& window, EventTime time);

// Taskbar entry off, then hide.
void hide_main_window(WindowHost& window);

}  // namespace ostrel::window
