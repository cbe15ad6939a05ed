#include "app/startup/restart.h"

#include "app/startup/show_marker.h"

namespace ostrel::startup {

void restart_app_body(AppHandle app) {
  if (app.platform.main_window_visible() == true) write_show_marker();
  app.platform.restart_process();
}

}  // namespace ostrel::startup
