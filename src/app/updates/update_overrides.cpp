/*
 * Reads replacement updater values from the environment, each independently: naming only the
 * endpoint leaves the configured key in place.
 */
#include "app/updates/update_overrides.h"

#include <cstdlib>

namespace ostrel::updates {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  // Copied at once, since a later change to the environment may invalidate the pointer.
  return std::string(value);
}

}  // namespace

void apply_update_overrides(updater::UpdaterConfig& config) {
  if (auto endpoint = variable(kAutomationEndpointVariable)) config.endpoint = *endpoint;
  if (auto key = variable(kAutomationPubkeyVariable)) config.public_key = *key;
}

std::optional<std::string> update_channel_override() { return variable(kAutomationChannelVariable); }

}  // namespace ostrel::updates
