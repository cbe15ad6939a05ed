/*
 * Fills the updater's settings from build-time macros; the install mode keeps its default.
 */
#include "app/config/updater_settings.h"

namespace ostrel::config {

UpdaterSettings updater_settings() {
  UpdaterSettings settings;
  settings.endpoints = {OSTREL_UPDATER_ENDPOINT};
  settings.pubkey = OSTREL_UPDATER_PUBKEY;
  return settings;
}

}  // namespace ostrel::config
