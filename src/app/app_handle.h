#pragma once
// The application handle handed to commands, the tray and start-up. Cheap to
// copy; both referents live until the process ends.

#include "app/app_state.h"
#include "app/platform.h"

namespace ostrel {

struct AppHandle {
  Platform& platform;
  AppState& state;
};

}  // namespace ostrel
