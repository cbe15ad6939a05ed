#pragma once
// The one window. It is created hidden; only the native side shows it.

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::config {

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

enum class WindowTheme { kLight, kDark };

struct MainWindowSettings {
  std::string label = "main";
  std::string page = "index.html";
  std::string title = "Ostrel";
  bool create_at_startup = true;
  bool visible = false;
  double width = 1000, height = 800;  // inner size, logical pixels
  double min_width = 720, min_height = 520;
  bool centered = false;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, shadow = true;
  bool focus = true, focusable = true;
  bool fullscreen = false, maximized = false, transparent = false;
  bool always_on_top = false, always_on_bottom = false, visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool drag_drop_enabled = true;
  Rgba background_color{0xEE, 0xF1, 0xF4, 0xFF};  // "#eef1f4", so no white frame shows before the page paints
  std::optional<WindowTheme> theme;                // none: follow the system
  bool browser_extensions = false, zoom_hotkeys = false, incognito = false;
  bool use_https_scheme = false;
  bool javascript_enabled = true;
};

MainWindowSettings main_window_settings();

}  // namespace ostrel::config
