#pragma once
// Constant-time lookups in the embedded tables: one hash, one key comparison.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/embedded_assets.h"

namespace ostrel::assets {

// The record stored under `key`, or nullptr.
const EmbeddedAsset* find_asset(const EmbeddedAssets& assets, std::string_view key);

// Brotli-decompresses `data`; nothing when the data is corrupt.
std::optional<std::string> decompress_asset(std::string_view data);

// The decompressed bytes stored under `key`; nothing when there is no such
// record or its data does not decompress.
std::optional<std::string> asset_bytes(const EmbeddedAssets& assets, std::string_view key);

// The global hash sources followed by the page's own (none for a page without an entry).
std::vector<CspHashSource> csp_hashes_for(const EmbeddedAssets& assets, std::string_view page_key);

}  // namespace ostrel::assets
