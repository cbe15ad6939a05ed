#pragma once
// The tray menu as plain data: what a tray host shows, built from the stored
// profiles and the profile that matches the live identity. Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include "core/model/profile.h"

namespace ostrel::tray {

inline constexpr const char* kTrayIconId = "main-tray";
inline constexpr const char* kTrayHeaderId = "tray-header";
inline constexpr const char* kTrayShowId = "tray-show";
inline constexpr const char* kTrayQuitId = "tray-quit";
inline constexpr const char* kTrayProfilePrefix = "profile:";

enum class TrayItemKind { kText, kSeparator, kCheck };

struct TrayMenuItem {
  TrayItemKind kind = TrayItemKind::kText;
  std::string id;    // empty for separators
  std::string text;  // shown literally: no mnemonics, no accelerators
  bool enabled = true;
  bool checked = false;  // check items only

  bool operator==(const TrayMenuItem&) const = default;
};

struct TrayMenu {
  std::vector<TrayMenuItem> items;  // top to bottom
  std::string tooltip;

  bool operator==(const TrayMenu&) const = default;
};

// "Ostrel: " + trimmed name + " <" + trimmed e-mail + ">" for a match,
// otherwise "Ostrel — switch Git identity".
std::string tray_tooltip(const std::optional<model::Profile>& match);

// Header, separator, "Open Ostrel", the profiles (behind a separator, only
// when there are any), separator, "Quit Ostrel". A profile is checked when
// its id equals the match's id byte for byte, so equal ids check together.
TrayMenu build_tray_menu(const std::vector<model::Profile>& profiles, const std::optional<model::Profile>& match);

}  // namespace ostrel::tray
