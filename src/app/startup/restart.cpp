#include "app/startup/restart.h"

#include "app/commands/write_gate.h"
#include "app/startup/show_marker.h"

namespace ostrel::startup {

Status restart_app_body(AppHandle app) {
  const bool marked = app.platform.main_window_visible() == true;
  if (marked) write_show_marker();
  // As a quit does: the writes under way end, or are cut before they
  // replace a file, so the new process starts from whole files.
  (void)commands::settle_writes();
  Status restarted = app.platform.restart_process();
  // Still the same process: it writes on.
  commands::resume_writes();
  // Still the same process: a marker left now would show a later start.
  if (!restarted && marked) take_show_marker();
  return restarted;
}

}  // namespace ostrel::startup
