#pragma once
// Start at login through XDG autostart entries.

#include <filesystem>
#include <string>

#include "app/app_handle.h"

namespace ostrel {

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; empty without a home folder.
std::filesystem::path autostart_dir();

// The Exec= value that starts `executable` with "--background", quoted by
// the Desktop Entry rules.
std::string autostart_exec_line(const std::filesystem::path& executable);

// Removes the entries "ostrel-new", "Ostrel" and "com.tandrevik.ostrel" and,
// when `on`, writes "com.tandrevik.ostrel.desktop" again. Returns the failure text.
PlatformError apply_launch_at_login(AppHandle app, bool on);

}  // namespace ostrel
