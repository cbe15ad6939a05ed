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

ConfigResult produce_built_in_config(const assets::EmbeddedAssets& assets) {
  ConfigResult result;
  const bool ran = run_on_sized_thread(kConfigThreadStackBytes, [&] {
    try {
      auto config = std::make_unique<BuiltInConfig>();
      call_built_in_context(*config, assets);
      result.config = std::move(config);
    } catch (const std::exception& e) {
      result.error = std::string(kConfigBuildError) + ": " + e.what();
    } catch (...) {
      result.error = std::string(kConfigBuildError);
    }
  });
  if (!ran) {
    result.thread_failed = true;
    result.error = std::string(kConfigThreadError);
  }
  return result;
}

}  // namespace ostrel::config
