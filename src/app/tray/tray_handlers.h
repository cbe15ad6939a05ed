#pragma once
// What the tray menu, the tray icon and the global shortcut do when used.
// The menu, icon and shortcut handlers run on the main thread; the
// activation runs on the blocking pool.

#include <string>
#include <string_view>

#include "app/app_handle.h"
#include "app/event_time.h"
#include "core/model/update_profile_input.h"

namespace ostrel::tray {

// What the caller must do after a menu choice.
enum class TrayMenuOutcome { kNothing, kQuit };

// "tray-show" shows the window, "tray-quit" asks the caller to end the
// application with exit code 0, "profile:<id>" starts an activation under the
// busy flag; anything else does nothing. Reads "profiles.json".
TrayMenuOutcome on_tray_menu_event(AppHandle app, std::string_view item_id, EventTime time);

// Applies `input`, re-syncs the folder rules on success, frees the busy flag
// (which `busy` holds), then reports to the page and refreshes the tray, or
// on failure shows the window and reports the error.
void activate_profile_from_tray(model::UpdateProfileInput input, std::string name, AppHandle app, BusyGuard busy);

// A press on the icon itself. Of the icons here only the XEmbed fallback icon
// reports them (a StatusNotifier host reports no clicks); the button does not
// matter.
struct TrayIconEvent {
  bool double_click = false;  // else a single click, ignored
  EventTime time = kNoEventTime;
};

// A double click with any button shows the window; the rest is ignored.
void on_tray_icon_event(AppHandle app, const TrayIconEvent& event);

enum class ShortcutKeyState { kPressed, kReleased };

// On a press: show the window, then send "quick-switch" with null. `time`
// is the key event's.
void on_global_shortcut(AppHandle app, ShortcutKeyState state, EventTime time);

}  // namespace ostrel::tray
