#include "app/config/built_in_config.h"

#include <exception>

#include "app/config/content_security_policy.h"
#include "app/config/identity.h"
#include "app/config/sized_thread.h"

namespace ostrel::config {

void built_in_context(const assets::EmbeddedAssets& assets, BuiltInConfig& out) {
  out.product_name = std::string(kProductName);
  out.version = std::string(kAppVersion);
  out.identifier = std::string(kAppIdentifier);
  out.windows = {main_window_settings()};
  out.content_security_policy = content_security_policy();
  out.build = BuildSettings{};
  out.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                      "icons/icon.ico"};
  out.updater = updater_settings();
  out.plugins = plugin_settings(out.updater);
  out.package = package_info();
  out.permissions = PermittedCommands::built_in();
  out.assets = &assets;
  out.default_window_icon = default_window_icon();
}

BuiltInConfig& call_built_in_context(BuiltInConfig& out, const assets::EmbeddedAssets& assets) {
  built_in_context(assets, out);
  return out;
}

Result<BuiltInConfig> produce_built_in_config(const assets::EmbeddedAssets& assets) {
  // Stays the thread failure unless the thread runs and answers.
  Result<BuiltInConfig> result = failure(std::string(kConfigThreadError));
  run_on_sized_thread(kConfigThreadStackBytes, [&] {
    try {
      BuiltInConfig config;
      call_built_in_context(config, assets);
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
