#include "app/config/updater_settings.h"

namespace ostrel::config {

UpdaterSettings updater_settings() {
  UpdaterSettings settings;
  settings.endpoints = {OSTREL_UPDATER_ENDPOINT};
  settings.pubkey = OSTREL_UPDATER_PUBKEY;
  return settings;
}

nlohmann::json plugin_settings(const UpdaterSettings& updater) {
  return {{"updater",
           {{"endpoints", updater.endpoints},
            {"pubkey", updater.pubkey},
            {"windows", {{"installMode", updater.install_mode}}}}}};
}

}  // namespace ostrel::config
