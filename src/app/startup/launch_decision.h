#pragma once
// Pure start-up decisions: hidden start and the window's first colour.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/window/window_host.h"

namespace ostrel::startup {

inline constexpr const char* kBackgroundArgument = "--background";
// How long a hidden start waits for a tray to show the tray icon before it
// shows the window instead. At login the program may start before the panel
// that hosts the icon: a panel that comes up within this time keeps the start
// hidden, while a session without any tray still gets its window soon.
inline constexpr std::chrono::milliseconds kTrayHostWait{5000};
inline constexpr config::Rgba kDarkBackground{0x0E, 0x11, 0x17, 0xFF};   // "#0e1117"
inline constexpr config::Rgba kLightBackground{0xEE, 0xF1, 0xF4, 0xFF};  // "#eef1f4"

// `args` holds every command-line argument, the program path included; the
// match is byte for byte. The marker (a restart while visible) wins.
bool starts_hidden(const std::vector<std::string>& args, bool run_in_background, bool tray_enabled,
                   bool marker_found);

// The stored theme as a fixed window theme: nullopt for "system" (and anything unknown).
std::optional<config::WindowTheme> fixed_theme(const std::string& stored_theme);

// Dark colour only for a dark effective theme; an unresolved theme is light.
config::Rgba background_for(const std::string& stored_theme, std::optional<config::WindowTheme> window_theme);

}  // namespace ostrel::startup
