/*
 * Copies the built-in settings, the running version and the executable's path into the updater's
 * configuration; of several endpoints just the first is used.
 */
#include "app/updates/update_config.h"

namespace ostrel::updates {

updater::UpdaterConfig update_config(const config::UpdaterSettings& settings, const std::string& running_version,
                                     const std::filesystem::path& executable) {
  updater::UpdaterConfig config;
  // Calling front() on an empty list is undefined, so that case gives an empty endpoint.
  config.endpoint = settings.endpoints.empty() ? std::string() : settings.endpoints.front();
  config.public_key = settings.pubkey;
  config.current_version = running_version;
  config.target = executable;
  return config;
}

}  // namespace ostrel::updates
