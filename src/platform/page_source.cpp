/*
 * Looks a path up in the embedded web assets and packs the answer together with its policy. The
 * base policy is built at the first call and reused.
 */
#include "platform/page_source.h"

#include "app/config/content_security_policy.h"
#include "core/assets/serve_asset.h"
#include "core/assets/web_assets.h"

namespace ostrel::platform {

PageResource load_page_resource(std::string_view path) {
  static const std::string base_policy = config::content_security_policy();
  Result<assets::AssetResponse> served = assets::serve_asset(assets::embedded_web_assets(), path, base_policy);
  // A failed lookup still yields a resource, with the error as plain text, so callers have no
  // separate error path.
  if (!served.ok()) return {"text/plain", served.error(), base_policy};
  assets::AssetResponse& response = served.value();
  // Every response carries the policy; non-HTML files get the base one.
  std::string policy = response.content_security_policy.empty() ? base_policy : response.content_security_policy;
  return {std::move(response.mime_type), std::move(response.body), std::move(policy)};
}

}  // namespace ostrel::platform
