#pragma once
// Rebuilding the tray from the stored files and the live identity.

#include "app/platform.h"
#include "app/tray/tray_host.h"
#include "app/tray/tray_menu.h"

namespace ostrel::tray {

// The menu for the current stored profiles and live identity: an unreadable
// "profiles.json" gives no profile items and no message. Blocks while git runs.
TrayMenu current_tray_menu();

// Reads "settings.json"; with the tray off only hides the icon, otherwise
// shows current_tray_menu(). Reads on the caller's thread; only the finished
// menu goes to the main thread, and a caller off it does not wait for the
// menu to be applied (see TrayHost). The failure text is the host's.
Status refresh_tray(TrayHost& host);

}  // namespace ostrel::tray
