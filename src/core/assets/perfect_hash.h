#pragma once
// The perfect-hash scheme shared by the build-time embedder and the runtime
// lookup: one hash of the key picks a bucket, the bucket's displacement pair
// picks the slot. The embedder searches seed and displacements so that every
// key lands on its own slot. Inline: a lookup is on every request.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/assets/embedded_assets.h"

namespace ostrel::assets {

struct PhfHashes {
  std::uint32_t g;
  std::uint32_t f1;
  std::uint32_t f2;
};

namespace phf_detail {

inline std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

}  // namespace phf_detail

// The three hash words of `key` under `seed`.
inline PhfHashes phf_hash(std::string_view key, std::uint64_t seed) {
  // Eight bytes per step keeps the hash cheap for path-length keys.
  std::uint64_t h = seed ^ (key.size() * 0x9e3779b97f4a7c15ULL);
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + i, 8);
    h = std::rotl((h ^ word) * 0x9e3779b97f4a7c15ULL, 29);
  }
  std::uint64_t tail = 0;
  if (key.size() >= 8) {
    std::memcpy(&tail, key.data() + key.size() - 8, 8);  // the last eight bytes, overlapping
  } else {
    for (std::size_t j = 0; j < key.size(); ++j) {
      tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[j])) << (8 * j);
    }
  }
  const std::uint64_t a = phf_detail::mix(h ^ tail);
  const std::uint64_t b = a * 0xff51afd7ed558ccdULL;
  return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
          static_cast<std::uint32_t>(b >> 32)};
}

// Bucket (displacement pair) of a hashed key among `buckets` (non-zero).
// Multiply-shift maps a 32-bit value onto [0, n) without a division.
inline std::size_t phf_bucket(const PhfHashes& h, std::size_t buckets) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(h.g) * buckets) >> 32);
}

// Slot of a hashed key in a table of `len` (non-zero) slots.
inline std::size_t phf_slot(const PhfHashes& h, const PhfDisplacement& d, std::size_t len) {
  const std::uint32_t v = h.f1 * d.d1 + h.f2;
  // d2 < len rotates the slot; a subtraction stands in for the modulo (a
  // corrupt d2 gives a slot past the end, which lookups treat as absent).
  std::size_t slot = static_cast<std::size_t>((static_cast<std::uint64_t>(v) * len) >> 32) + d.d2;
  return slot >= len ? slot - len : slot;
}

// Slot of `key` under `params` in a table of `len` slots; `len` or more when
// the table is empty.
inline std::size_t phf_lookup(const PhfParams& params, std::string_view key, std::size_t len) {
  if (len == 0 || params.displacements.empty()) return len;
  const PhfHashes h = phf_hash(key, params.seed);
  const PhfDisplacement& d = params.displacements[phf_bucket(h, params.displacements.size())];
  return phf_slot(h, d, len);
}

}  // namespace ostrel::assets
