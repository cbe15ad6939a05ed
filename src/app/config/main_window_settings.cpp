#include "app/config/main_window_settings.h"

#include "app/config/identity.h"

namespace ostrel {

MainWindowSettings main_window_settings() {
  MainWindowSettings settings;
  settings.title = std::string(kProductName);
  return settings;
}

}  // namespace ostrel
