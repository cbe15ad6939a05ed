#pragma once
// Which embedded file answers a request path of the page.

#include <string>
#include <string_view>

#include "core/assets/embedded_assets.h"

namespace ostrel::assets {

// The lookup key a request path forms before any fallback: one trailing "/"
// removed, percent-escapes decoded (invalid UTF-8 becomes U+FFFD), the empty
// path read as "index.html", then "/" followed by its non-empty parts.
std::string request_path_key(std::string_view request_path);

// The key to serve for `request_path`: the formed key, else it followed by
// ".html", else by "/index.html", else "/index.html". Empty only when even
// "/index.html" is missing.
std::string resolve_asset_key(const EmbeddedAssets& assets, std::string_view request_path);

}  // namespace ostrel::assets
