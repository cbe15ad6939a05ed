#include "app/startup/restart.h"

#include "app/startup/show_marker.h"

namespace ostrel::startup {

Status restart_app_body(AppHandle app) {
  const bool marked = app.platform.main_window_visible() == true;
  if (marked) write_show_marker();
  Status restarted = app.platform.restart_process();
  // Still the same process: a marker left now would show a later start.
  if (!restarted && marked) take_show_marker();
  return restarted;
}

}  // namespace ostrel::startup
