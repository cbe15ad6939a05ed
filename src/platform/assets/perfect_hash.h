#pragma once
// The perfect-hash scheme shared by the build-time embedder and the runtime
// lookup: one hash of the key picks a bucket, the bucket's displacement pair
// picks the slot. The embedder searches seed and displacements so that every
// key lands on its own slot.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/assets/embedded_assets.h"

namespace ostrel {

struct PhfHashes {
  std::uint32_t g;
  std::uint32_t f1;
  std::uint32_t f2;
};

PhfHashes phf_hash(std::string_view key, std::uint64_t seed);

// Bucket (displacement pair) of a hashed key among `buckets` (non-zero).
std::size_t phf_bucket(const PhfHashes& h, std::size_t buckets);

// Slot of `key` in a table of `len` slots; `len` and the displacement list must be non-empty.
std::size_t phf_slot(const PhfHashes& h, const PhfDisplacement& d, std::size_t len);

// Slot of `key` under `params` in a table of `len` slots, or `len` when the table is empty.
std::size_t phf_lookup(const PhfParams& params, std::string_view key, std::size_t len);

}  // namespace ostrel
