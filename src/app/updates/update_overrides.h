#pragma once
// Another release manifest, signing key and channel document for end-to-end
// runs, so they can serve their own releases: OSTREL_AUTOMATION_UPDATER_ENDPOINT,
// OSTREL_AUTOMATION_UPDATER_PUBKEY and OSTREL_AUTOMATION_UPDATE_CHANNEL. An
// override can only swap the key: every download is still verified, and an
// empty value is ignored.
//
// Only the tests' build of the executable calls these; nothing else in the
// library refers to this file's object, so the linker leaves it (and the
// variables' names) out of the installed program.

#include <optional>
#include <string>

#include "core/updater/updater.h"

namespace ostrel::updates {

inline constexpr const char* kAutomationEndpointVariable = "OSTREL_AUTOMATION_UPDATER_ENDPOINT";
inline constexpr const char* kAutomationPubkeyVariable = "OSTREL_AUTOMATION_UPDATER_PUBKEY";
inline constexpr const char* kAutomationChannelVariable = "OSTREL_AUTOMATION_UPDATE_CHANNEL";

// Replaces the endpoint and the key with those the environment names.
void apply_update_overrides(updater::UpdaterConfig& config);

// The channel address that replaces the page's, when the environment names one.
std::optional<std::string> update_channel_override();

}  // namespace ostrel::updates
