/*
 * Keeps the struct's defaults for the window and sets only the title, from the product name.
 */
#include "app/config/main_window_settings.h"

#include "app/config/identity.h"

namespace ostrel::config {

MainWindowSettings main_window_settings() {
  MainWindowSettings settings;
  settings.title = std::string(kProductName);
  return settings;
}

}  // namespace ostrel::config
