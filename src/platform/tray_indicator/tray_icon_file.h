#pragma once
// The tray icon as a PNG file: the indicator takes icons by name from a
// folder, so the window icon is written into a private runtime folder.

#include <filesystem>

#include "app/config/window_icon.h"
#include "core/base/result.h"

namespace ostrel::tray_indicator {

inline constexpr const char* kTrayIconName = "ostrel-tray";

// "<runtime dir>/com.tandrevik.ostrel-<pid>", created with mode 0700; the
// runtime dir is $XDG_RUNTIME_DIR, else the system's temporary folder.
Result<std::filesystem::path> tray_icon_folder();

// Writes `icon` as "<folder>/ostrel-tray.png"; the folder's path on success.
Result<std::filesystem::path> write_tray_icon(const config::RgbaImage& icon);

}  // namespace ostrel::tray_indicator
