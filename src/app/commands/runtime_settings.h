#pragma once
// Applies the settings that change the running system: start at login, the
// tray and the global shortcut. Main thread only.

#include "app/app_handle.h"
#include "core/base/result.h"
#include "core/model/app_settings.h"

namespace ostrel::commands {

// Runs every step whatever the earlier ones gave; the failures are joined
// with " · " in step order.
Status apply_system_settings(AppHandle app, const model::AppSettings& settings);

}  // namespace ostrel::commands
