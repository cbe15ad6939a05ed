/*
 * Builds the menu and its tooltip from the values passed in, keeping no state between calls. Fixed
 * items surround one check item per profile, whose id carries the profile's id behind a prefix
 * that the menu handler cuts off again.
 */
#include "app/tray/tray_menu.h"

#include "core/text/trim.h"

namespace ostrel::tray {
namespace {

TrayMenuItem text_item(const char* id, const char* text, bool enabled) {
  return TrayMenuItem{TrayItemKind::kText, id, text, enabled, false};
}

TrayMenuItem separator() { return TrayMenuItem{TrayItemKind::kSeparator, "", "", true, false}; }

}  // namespace

std::string tray_tooltip(const std::optional<model::Profile>& match) {
  if (!match) return "Ostrel \xE2\x80\x94 switch Git identity";
  return "Ostrel: " + std::string(text::trim(match->name)) + " <" + std::string(text::trim(match->email)) + ">";
}

TrayMenu build_tray_menu(const std::vector<model::Profile>& profiles, const std::optional<model::Profile>& match) {
  TrayMenu menu;
  menu.items.push_back(text_item(kTrayHeaderId, "Switch Git Profile", false));
  menu.items.push_back(separator());
  menu.items.push_back(text_item(kTrayShowId, "Open Ostrel", true));
  // Without this check an empty list would put two separators next to each other. No profiles give
  // five items, two profiles give eight.
  if (!profiles.empty()) {
    menu.items.push_back(separator());
    for (const model::Profile& profile : profiles) {
      // Stored texts untrimmed, joined by two spaces, a middle dot and two spaces.
      menu.items.push_back(TrayMenuItem{TrayItemKind::kCheck, kTrayProfilePrefix + profile.id,
                                        profile.name + "  \xC2\xB7  " + profile.email, true,
                                        match && match->id == profile.id});
    }
  }
  menu.items.push_back(separator());
  menu.items.push_back(text_item(kTrayQuitId, "Quit Ostrel", true));
  menu.tooltip = tray_tooltip(match);
  return menu;
}

}  // namespace ostrel::tray
