/*
 * Fetches embedded files and content-policy hashes by key from the perfect-hash tables. Each
 * lookup turns the key into a single slot and then compares the stored key, because a key that was
 * never embedded still hashes to some slot of a non-empty table. The byte lookup feeds the record
 * it finds to the Brotli decoder, while the hash lookup runs the same scheme over the page table
 * with that table's own parameters.
 */
#include "core/assets/asset_lookup.h"

#include <brotli/decode.h>

#include "core/assets/perfect_hash.h"

namespace ostrel::assets {

const EmbeddedAsset* find_asset(const EmbeddedAssets& assets, std::string_view key) {
  const std::size_t slot = phf_lookup(assets.params, key, assets.table.size());
  if (slot >= assets.table.size()) return nullptr;
  const EmbeddedAsset& record = assets.table[slot];
  return record.key == key ? &record : nullptr;
}

std::optional<std::string> decompress_asset(std::string_view data) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::string out;
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(data.data());
  std::size_t avail_in = data.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    // With no output room offered, the decoder keeps its output in an internal buffer.
    // BrotliDecoderTakeOutput lends that buffer out, so the bytes are copied before the next
    // decoder call.
    std::size_t avail_out = 0;
    result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, nullptr, nullptr);
    std::size_t chunk = 0;
    const std::uint8_t* produced = nullptr;
    while ((produced = BrotliDecoderTakeOutput(state, &chunk)) != nullptr && chunk > 0) {
      out.append(reinterpret_cast<const char*>(produced), chunk);
    }
  }
  // Trailing bytes after a complete stream mean the record is not what the embedder wrote.
  const bool ok = result == BROTLI_DECODER_RESULT_SUCCESS && avail_in == 0;
  // Truncated or empty input leaves the loop with a needs-more-input result, so it counts as
  // failure; the state is freed before either return.
  BrotliDecoderDestroyInstance(state);
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::string> asset_bytes(const EmbeddedAssets& assets, std::string_view key) {
  const EmbeddedAsset* record = find_asset(assets, key);
  if (record == nullptr) return std::nullopt;
  return decompress_asset(record->data);
}

std::vector<CspHashSource> csp_hashes_for(const EmbeddedAssets& assets, std::string_view page_key) {
  std::vector<CspHashSource> out(assets.global_hashes.begin(), assets.global_hashes.end());
  const std::size_t slot = phf_lookup(assets.page_params, page_key, assets.pages.size());
  if (slot < assets.pages.size() && assets.pages[slot].key == page_key) {
    const auto& own = assets.pages[slot].sources;
    out.insert(out.end(), own.begin(), own.end());
  }
  return out;
}

}  // namespace ostrel::assets
