#pragma once
// Which release manifest the updater reads and which key it trusts: the
// built-in endpoint and key (update_overrides.h is for the tests' build only).

#include <filesystem>
#include <string>

#include "app/config/updater_settings.h"
#include "core/updater/updater.h"

namespace ostrel::updates {

updater::UpdaterConfig update_config(const config::UpdaterSettings& settings, const std::string& running_version,
                                     const std::filesystem::path& executable);

}  // namespace ostrel::updates
