#pragma once
// The per-page extension of the content security policy.

#include <string>
#include <string_view>
#include <vector>

#include "core/assets/embedded_assets.h"

namespace ostrel::assets {

// `base` ("directive sources; directive sources; ...") with, for each kind
// that has nonces or hash sources, its directive (script-src or style-src)
// given 'self' unless it holds it, one "'nonce-N'" per nonce, then the hash
// sources of that kind. A missing directive is appended.
std::string extend_content_policy(std::string_view base, const std::vector<std::string>& script_nonces,
                                  const std::vector<std::string>& style_nonces,
                                  const std::vector<CspHashSource>& hashes);

}  // namespace ostrel::assets
