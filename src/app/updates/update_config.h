#pragma once
// Which release manifest the updater reads and which key it trusts.
//
// The built-in endpoint and key hold, except in an "--automation" run, where
// OSTREL_AUTOMATION_UPDATER_ENDPOINT and OSTREL_AUTOMATION_UPDATER_PUBKEY may
// name another endpoint and key, and OSTREL_AUTOMATION_UPDATE_CHANNEL another
// channel document, so end-to-end runs can serve their own releases. An
// override can only swap the key: every download is still verified, and an
// empty value is ignored.

#include <filesystem>
#include <optional>
#include <string>

#include "app/config/updater_settings.h"
#include "core/updater/updater.h"

namespace ostrel::updates {

inline constexpr const char* kAutomationEndpointVariable = "OSTREL_AUTOMATION_UPDATER_ENDPOINT";
inline constexpr const char* kAutomationPubkeyVariable = "OSTREL_AUTOMATION_UPDATER_PUBKEY";
inline constexpr const char* kAutomationChannelVariable = "OSTREL_AUTOMATION_UPDATE_CHANNEL";

updater::UpdaterConfig update_config(const config::UpdaterSettings& settings, const std::string& running_version,
                                     const std::filesystem::path& executable, bool automation);

// The channel address that replaces the page's, in an automation run only.
std::optional<std::string> automation_channel_url(bool automation);

}  // namespace ostrel::updates
