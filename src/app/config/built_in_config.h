#pragma once
// The fixed configuration the shell starts with. Built once at start-up on a
// thread of its own with an 8 MiB stack (produce_built_in_config), as the
// start-up sequence prescribes, handed to the shell whole, and read-only from
// then on, so any thread may read it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/config/main_window_settings.h"
#include "app/config/updater_settings.h"
#include "app/config/window_icon.h"
#include "core/base/result.h"

namespace ostrel::config {

// What the shell reads of the fixed configuration when it builds the
// application. The content security policy and the permitted shell
// operations are read where pages are served and calls are checked
// (content_security_policy(), PermittedCommands::built_in()); the embedded
// assets are constant data (assets::embedded_web_assets()).
struct BuiltInConfig {
  std::string version;
  std::string identifier;  // also names the single-instance handle
  std::vector<MainWindowSettings> windows;
  UpdaterSettings updater;
  RgbaImage default_window_icon;
};

// Fills `out` in a fixed order; the inputs are constants, so it cannot fail on them.
void built_in_context(BuiltInConfig& out);

inline constexpr std::size_t kConfigThreadStackBytes = 8 * 1024 * 1024;
inline constexpr std::string_view kConfigThreadError = "unable to create thread with 8MiB stack";
inline constexpr std::string_view kConfigBuildError = "the built-in configuration failed during creation";

// Runs built_in_context on a thread with an 8 MiB stack and waits for it.
// The failure is kConfigThreadError when no thread could be made, otherwise
// kConfigBuildError with what stopped the build; start-up stops on either
// (exit code 101 when the thread ran but building failed).
Result<BuiltInConfig> produce_built_in_config();

// True when `produced` failed because its thread could not be created.
inline bool config_thread_failed(const Result<BuiltInConfig>& produced) {
  return !produced.ok() && produced.error() == kConfigThreadError;
}

}  // namespace ostrel::config
