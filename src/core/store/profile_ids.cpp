/*
 * Gives each profile whose id already occurred earlier in the list a new id derived by hashing,
 * and returns what changed. The ids are shaped like random UUIDs but are repeatable: the same list
 * yields the same ids.
 */
#include "core/store/profile_ids.h"

#include <cstdio>
#include <string_view>
#include <unordered_set>

namespace ostrel::store {

namespace {

// FNV-1a, 64 bits, continued from `hash`.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string uuid_text(std::uint64_t high, std::uint64_t low) {
  // Bits 12 to 15 become 4, so the third group of the text starts with "4".
  high = (high & ~0xF000ULL) | 0x4000ULL;                     // version 4
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
  low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56);           // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(high >> 32), static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text;
}

std::vector<FreshId> give_repeated_ids_fresh_ones(std::vector<model::Profile>& profiles) {
  std::unordered_set<std::string> taken;
  // Collected before any change, so a fresh id cannot match one further down the list.
  for (const model::Profile& p : profiles) taken.insert(p.id);
  std::unordered_set<std::string> seen;
  std::vector<FreshId> given;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    model::Profile& p = profiles[i];
    // The first holder keeps its id: of a, b, a only the profile at index 2 changes.
    if (seen.insert(p.id).second) continue;
    // Seeded by the id and the position, so the same file gives the same id.
    std::string seed = p.id + '\0' + std::to_string(i);
    std::string fresh;
    for (std::uint64_t attempt = 0; fresh.empty() || taken.count(fresh) != 0; ++attempt) {
      const std::string salted = seed + '\0' + std::to_string(attempt);
      // Two different starting values make the halves differ though both hash the same text.
      fresh = uuid_text(fnv1a(salted, 0xcbf29ce484222325ULL), fnv1a(salted, 0x84222325cbf29ce4ULL));
    }
    taken.insert(fresh);
    seen.insert(fresh);
    // Recorded before the next line overwrites the old id and moves from fresh.
    given.push_back({p.name, p.id, fresh});
    p.id = std::move(fresh);
  }
  return given;
}

}  // namespace ostrel::store
