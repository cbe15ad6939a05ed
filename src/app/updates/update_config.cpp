#include "app/updates/update_config.h"

#include <cstdlib>

namespace ostrel::updates {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

updater::UpdaterConfig update_config(const config::UpdaterSettings& settings, const std::string& running_version,
                                     const std::filesystem::path& executable, bool automation) {
  updater::UpdaterConfig config;
  config.endpoint = settings.endpoints.empty() ? std::string() : settings.endpoints.front();
  config.public_key = settings.pubkey;
  config.current_version = running_version;
  config.target = executable;
  if (automation) {
    if (auto endpoint = variable(kAutomationEndpointVariable)) config.endpoint = *endpoint;
    if (auto key = variable(kAutomationPubkeyVariable)) config.public_key = *key;
  }
  return config;
}

std::optional<std::string> automation_channel_url(bool automation) {
  if (!automation) return std::nullopt;
  return variable(kAutomationChannelVariable);
}

}  // namespace ostrel::updates
