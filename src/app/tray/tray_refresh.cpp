#include "app/tray/tray_refresh.h"

#include <cstdint>
#include <vector>

#include "core/git/live_identity.h"
#include "core/store/profile_store.h"
#include "core/store/settings_store.h"

namespace ostrel::tray {

TrayMenu current_tray_menu() {
  std::vector<model::Profile> profiles;
  if (auto stored = store::load_profiles()) profiles = std::move(stored).value();
  model::ActiveProfileAnswer live = git::read_live_git_config();
  return build_tray_menu(profiles, git::find_matching_profile(profiles, live));
}

Status refresh_tray(TrayHost& host) {
  // Numbered before anything is read, so a rebuild that read older files
  // never replaces the menu of one that read newer ones.
  const std::uint64_t rebuild = host.begin_rebuild();
  if (!store::load_settings().tray_enabled) return host.hide(rebuild);
  return host.show(current_tray_menu(), rebuild);
}

}  // namespace ostrel::tray
