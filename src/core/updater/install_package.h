#pragma once
// Puts a verified download in place. Linux: the download is the new
// executable and replaces the running one. Windows: the download is an
// installer, saved to a fresh temporary folder and started in passive mode
// (its progress window shows, it asks nothing); the application is not
// waited for.

#include <string>

#include "core/base/result.h"

#include "core/updater/updater.h"

namespace ostrel::updater {

Status install_package(const UpdaterConfig& config, const UpdatePackage& package, const std::string& content);

}  // namespace ostrel::updater
