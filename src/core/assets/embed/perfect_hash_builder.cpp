/*
 * Searches for a seed and displacement pairs that give each key a slot of its own in a table
 * exactly as large as the key set. Seeds are tried in a fixed sequence, and each attempt places
 * whole buckets of keys greedily. The hash, bucket and slot functions are the ones the runtime
 * lookup uses, so changing them changes both sides together.
 */
#include "core/assets/embed/perfect_hash_builder.h"

#include <algorithm>

#include "core/assets/perfect_hash.h"

namespace ostrel::assets::embed {
namespace {

constexpr std::size_t kKeysPerBucket = 5;
constexpr std::uint64_t kFirstSeed = 0x6f7374656c000001ULL;
constexpr int kSeedsToTry = 1000;

std::optional<PerfectHashLayout> try_seed(const std::vector<std::string>& keys, std::uint64_t seed) {
  const std::size_t n = keys.size();
  // Rounds up: 12 keys give (12 + 4) / 5 = 3 buckets.
  const std::size_t bucket_count = (n + kKeysPerBucket - 1) / kKeysPerBucket;
  std::vector<PhfHashes> hashes;
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) {
    hashes.push_back(phf_hash(keys[i], seed));
    buckets[phf_bucket(hashes.back(), bucket_count)].push_back(i);
  }
  std::vector<std::size_t> bucket_order(bucket_count);
  for (std::size_t b = 0; b < bucket_count; ++b) bucket_order[b] = b;
  // Large buckets are hardest to fit, so they go first while most slots are free. The stable sort
  // keeps ties in index order and the result repeatable.
  std::stable_sort(bucket_order.begin(), bucket_order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  PerfectHashLayout layout;
  layout.seed = seed;
  layout.displacements.assign(bucket_count, PhfDisplacement{0, 0});
  constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  layout.order.assign(n, kFree);
  for (std::size_t b : bucket_order) {
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      // d1 changes how the bucket's keys lie relative to each other, while d2 shifts them all
      // equally: with n = 5, slots 3 and 4 become 4 and 0 for d2 = 1.
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        std::vector<std::size_t> slots;
        bool fits = true;
        for (std::size_t key : buckets[b]) {
          const std::size_t slot = phf_slot(hashes[key], {d1, d2}, n);
          // A slot may be taken by an earlier bucket or by another key of this one. Equal keys
          // always collide here, which is why keys must be distinct.
          if (layout.order[slot] != kFree || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
            fits = false;
            break;
          }
          slots.push_back(slot);
        }
        if (!fits) continue;
        for (std::size_t i = 0; i < slots.size(); ++i) layout.order[slots[i]] = buckets[b][i];
        layout.displacements[b] = {d1, d2};
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return layout;
}

}  // namespace

std::optional<PerfectHashLayout> build_perfect_hash(const std::vector<std::string>& keys) {
  // The bucket and slot functions need non-zero sizes, so an empty set gets an empty layout, which
  // lookups report as absent.
  if (keys.empty()) return PerfectHashLayout{};
  for (int attempt = 0; attempt < kSeedsToTry; ++attempt) {
    if (auto layout = try_seed(keys, kFirstSeed + static_cast<std::uint64_t>(attempt))) return layout;
  }
  return std::nullopt;
}

}  // namespace ostrel::assets::embed
