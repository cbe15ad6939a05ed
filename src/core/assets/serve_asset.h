#pragma once
// What the shell's URI-scheme handler answers for a request of the page.
// Thread-safe: reads only constant tables.

#include <string>
#include <string_view>

#include "core/assets/embedded_assets.h"
#include "core/base/result.h"

namespace ostrel::assets {

struct AssetResponse {
  std::string key;        // the embedded file that answers
  std::string mime_type;  // its Content-Type
  std::string body;       // decompressed; HTML with fresh nonces in place of the placeholders
  std::string content_security_policy;  // for HTML pages only; empty otherwise
};

// Applies the path rules, decompresses, and for an HTML page fills in nonces
// and extends `base_policy` by the page's nonces and hash sources.
Result<AssetResponse> serve_asset(const EmbeddedAssets& assets, std::string_view request_path,
                                  std::string_view base_policy);

}  // namespace ostrel::assets
