#pragma once
// The fixed configuration the shell starts with. Built once at start-up on a
// thread of its own (produce_built_in_config), handed to the shell whole, and
// read-only from then on, so any thread may read it.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/config/main_window_settings.h"
#include "app/config/package_info.h"
#include "app/config/permitted_commands.h"
#include "app/config/updater_settings.h"
#include "app/config/window_icon.h"
#include "core/assets/embedded_assets.h"
#include "core/base/result.h"

namespace ostrel::config {

struct BuildSettings {
  std::string frontend_dist = "../dist";
  std::string dev_url = "http://localhost:5173";  // development only; the program never uses it
};

struct BuiltInConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<MainWindowSettings> windows;
  std::string content_security_policy;
  BuildSettings build;
  std::vector<std::string> bundle_icons;
  UpdaterSettings updater;
  nlohmann::json plugins;  // {"updater": ...}, the JSON form of `updater`
  PackageInfo package;
  PermittedCommands permissions;
  RgbaImage default_window_icon;
  const assets::EmbeddedAssets* assets = nullptr;  // constant data, never freed
};

// Fills `out` in a fixed order; the inputs are constants, so it cannot fail on them.
void built_in_context(const assets::EmbeddedAssets& assets, BuiltInConfig& out);

// Passes through to built_in_context and returns the filled place.
BuiltInConfig& call_built_in_context(BuiltInConfig& out, const assets::EmbeddedAssets& assets);

inline constexpr std::size_t kConfigThreadStackBytes = 8 * 1024 * 1024;
inline constexpr std::string_view kConfigThreadError = "unable to create thread with 8MiB stack";
inline constexpr std::string_view kConfigBuildError = "the built-in configuration failed during creation";

// Runs call_built_in_context on a thread with an 8 MiB stack and waits for it.
// The failure is kConfigThreadError when no thread could be made, otherwise
// kConfigBuildError with what stopped the build; start-up stops on either
// (exit code 101 when the thread ran but building failed).
Result<BuiltInConfig> produce_built_in_config(const assets::EmbeddedAssets& assets);

// True when `produced` failed because its thread could not be created.
inline bool config_thread_failed(const Result<BuiltInConfig>& produced) {
  return !produced.ok() && produced.error() == kConfigThreadError;
}

}  // namespace ostrel::config
