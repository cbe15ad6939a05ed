/*
 * Gathers the constant parts of the configuration on a helper thread and brings them back as a
 * Result. The thread writes to a local of the waiting function, so that function must not return
 * before the thread has ended.
 */
#include "app/config/built_in_config.h"

#include <exception>

#include "app/config/identity.h"
#include "app/config/sized_thread.h"

namespace ostrel::config {

void built_in_context(BuiltInConfig& out) {
  out.version = std::string(kAppVersion);
  out.identifier = std::string(kAppIdentifier);
  out.windows = {main_window_settings()};
  out.updater = updater_settings();
  out.default_window_icon = default_window_icon();
}

Result<BuiltInConfig> produce_built_in_config() {
  // Stays the thread failure unless the thread runs and answers.
  Result<BuiltInConfig> result = failure(std::string(kConfigThreadError));
  run_on_sized_thread(kConfigThreadStackBytes, [&] {
    // Exceptions must not leave the thread's function, so both handlers turn them into failure
    // text.
    try {
      BuiltInConfig config;
      built_in_context(config);
      result = std::move(config);
    } catch (const std::exception& e) {
      result = failure(std::string(kConfigBuildError) + ": " + e.what());
    } catch (...) {
      result = failure(std::string(kConfigBuildError));
    }
  });
  return result;
}

}  // namespace ostrel::config
