#include "app/startup/restart.h"

#include "app/startup/show_marker.h"
#include "core/store/data_folder.h"

namespace ostrel::startup {

bool take_show_marker() {
  auto settings = store::settings_file_path();
  return settings.ok() && take_show_marker_at(settings.value());
}

void write_show_marker() {
  auto settings = store::settings_file_path();
  if (settings.ok()) write_show_marker_at(settings.value());
}

void restart_app_body(AppHandle app) {
  if (app.platform.main_window_visible() == true) write_show_marker();
  app.platform.restart_process();
}

}  // namespace ostrel::startup
