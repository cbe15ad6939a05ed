#pragma once
// Start at login: XDG autostart entries on Linux, the per-user "Run"
// registry value on Windows. The shell has no start-at-login service of its
// own, so there is no other entry to switch off.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/app_handle.h"

namespace ostrel::commands {

#ifndef _WIN32
// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; empty without a home folder.
std::filesystem::path autostart_dir();

// The Exec= value that starts `executable` with "--background", quoted by
// the Desktop Entry rules.
std::string autostart_exec_line(const std::filesystem::path& executable);

// `existing` with Type, Name, Exec and Terminal of its [Desktop Entry]
// group set to this program's values; every other line stays as it was.
// Without such a group, the entry this program writes afresh.
std::string updated_autostart_entry(std::string_view existing, const std::string& exec_line);
#endif

// Removes the entries "ostrel-new" and "Ostrel"; when `on`, makes
// "com.tandrevik.ostrel.desktop" start this program with "--background",
// writing it only when it would change, and otherwise removes it. Windows:
// the Run values of the three names, "com.tandrevik.ostrel" holding the
// quoted executable path and " --background", written only when different.
// Returns the failure text.
Status apply_launch_at_login(AppHandle app, bool on);

}  // namespace ostrel::commands
