/*
 * Hashes a key with a seed into three 32-bit values: one picks a displacement pair, the other two
 * combine with that pair into a slot. Tables depend on this exact arithmetic, so changing a
 * constant or step here moves keys to other slots.
 */
#include "platform/assets/perfect_hash.h"

namespace ostrel {
namespace {

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

}  // namespace

PhfHashes phf_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ mix(seed);
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  const std::uint64_t a = mix(h);
  const std::uint64_t b = mix(a ^ 0x9e3779b97f4a7c15ULL);
  return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
          static_cast<std::uint32_t>(b)};
}

std::size_t phf_slot(const PhfHashes& h, const PhfDisplacement& d, std::size_t len) {
  // Unsigned 32-bit arithmetic wraps by design; the remainder then brings the value below `len`.
  const std::uint32_t v = d.d2 + h.f1 * d.d1 + h.f2;
  return v % len;
}

// A key that is not in the table still gets a valid slot, so a hit must be confirmed by comparing
// keys.
std::size_t phf_lookup(const PhfParams& params, std::string_view key, std::size_t len) {
  if (len == 0 || params.displacements.empty()) return len;
  const PhfHashes h = phf_hash(key, params.seed);
  const PhfDisplacement& d = params.displacements[h.g % params.displacements.size()];
  return phf_slot(h, d, len);
}

}  // namespace ostrel
