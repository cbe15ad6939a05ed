#pragma once
// Start at login: XDG autostart entries on Linux, the per-user "Run"
// registry value on Windows.

#include <filesystem>
#include <string>

#include "app/app_handle.h"

namespace ostrel::commands {

#ifndef _WIN32
// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; empty without a home folder.
std::filesystem::path autostart_dir();

// The Exec= value that starts `executable` with "--background", quoted by
// the Desktop Entry rules.
std::string autostart_exec_line(const std::filesystem::path& executable);
#endif

// Removes the entries "ostrel-new", "Ostrel" and "com.tandrevik.ostrel" and,
// when `on`, writes "com.tandrevik.ostrel.desktop" again (Windows: the Run
// value "com.tandrevik.ostrel", the quoted executable path and
// " --background"). Returns the failure text.
Status apply_launch_at_login(AppHandle app, bool on);

}  // namespace ostrel::commands
