/*
 * Decides from the arguments, settings and themes whether a start is hidden and which colour the
 * window's background gets.
 */
#include "app/startup/launch_decision.h"

#include <algorithm>

namespace ostrel::startup {

bool starts_hidden(const std::vector<std::string>& args, bool run_in_background, bool tray_enabled,
                   bool marker_found) {
  const bool asked = std::find(args.begin(), args.end(), kBackgroundArgument) != args.end();
  return asked && run_in_background && tray_enabled && !marker_found;
}

std::optional<config::WindowTheme> fixed_theme(const std::string& stored_theme) {
  if (stored_theme == "light") return config::WindowTheme::kLight;
  if (stored_theme == "dark") return config::WindowTheme::kDark;
  return std::nullopt;
}

config::Rgba background_for(const std::string& stored_theme, std::optional<config::WindowTheme> window_theme) {
  std::optional<config::WindowTheme> effective = fixed_theme(stored_theme);
  // Only "system" follows the window's theme. An unknown stored value stays unresolved and gets
  // the light colour, even when the window is dark.
  if (!effective && stored_theme == "system") effective = window_theme;
  return effective == config::WindowTheme::kDark ? kDarkBackground : kLightBackground;
}

}  // namespace ostrel::startup
