#include "platform/tray_service.h"

#include <cstdlib>

#include <gio/gio.h>

#include "app/tray/tray_refresh.h"

namespace ostrel::platform {
namespace {

// "Quit Ostrel": the loop ends and the run returns exit code 0.
void quit_application() {
  if (GApplication* app = g_application_get_default()) {
    g_application_quit(app);
  } else {
    std::exit(0);
  }
}

}  // namespace

TrayService::TrayService(AppHandle app) : indicator_(app, quit_application) {}

Status TrayService::refresh() { return tray::refresh_tray(indicator_); }

}  // namespace ostrel::platform
