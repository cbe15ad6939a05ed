/*
 * Builds the answer to a page request: it resolves the path to a key, decompresses that file and
 * picks the MIME type. Files other than HTML go out unchanged, with an empty policy. An HTML page
 * gets nonces in its text, and the same nonces go into the policy returned beside it, so the two
 * must stay together.
 */
#include "core/assets/serve_asset.h"

#include <optional>

#include "core/assets/asset_lookup.h"
#include "core/assets/content_policy.h"
#include "core/assets/mime_type.h"
#include "core/assets/page_nonce.h"
#include "core/assets/request_path.h"

namespace ostrel::assets {
namespace {

bool is_html(std::string_view key) {
  constexpr std::string_view kExt = ".html";
  return key.size() >= kExt.size() && key.substr(key.size() - kExt.size()) == kExt;
}

}  // namespace

Result<AssetResponse> serve_asset(const EmbeddedAssets& assets, std::string_view request_path,
                                  std::string_view base_policy) {
  // From here on the resolved key decides, not the request: a "/settings" that falls back to
  // "/index.html" is served as HTML with a policy.
  const std::string key = resolve_asset_key(assets, request_path);
  if (key.empty()) return failure("Asset not found: " + std::string(request_path));
  std::optional<std::string> bytes = asset_bytes(assets, key);
  if (!bytes) return failure("Asset could not be decompressed: " + key);

  AssetResponse r;
  r.key = key;
  r.mime_type = std::string(mime_type_for(key));
  if (!is_html(key)) {
    r.body = std::move(*bytes);
    return r;
  }
  std::optional<NoncedPage> page = replace_nonce_placeholders(*bytes);
  if (!page) return failure("No randomness available for the page nonce");
  r.body = std::move(page->text);
  r.content_security_policy = extend_content_policy(
      base_policy, page->script_nonces, page->style_nonces, csp_hashes_for(assets, key));
  return r;
}

}  // namespace ostrel::assets
