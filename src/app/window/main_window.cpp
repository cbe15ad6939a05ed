/*
 * Runs the window steps in a fixed order, ignoring their results; without a window both functions
 * do nothing.
 */
#include "app/window/main_window.h"

namespace ostrel::window {

void show_main_window(WindowHost& window, EventTime time) {
  if (!window.exists()) return;
  window.set_skip_taskbar(false);
  window.unminimize();
  window.show();
  window.focus(time);
  // Leaves a properly loaded page alone.
  window.run_script(kReloadBrokenPageScript);
}

void hide_main_window(WindowHost& window) {
  if (!window.exists()) return;
  window.set_skip_taskbar(true);
  window.hide();
}

}  // namespace ostrel::window
