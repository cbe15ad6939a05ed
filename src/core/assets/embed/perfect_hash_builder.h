#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/assets/embedded_assets.h"

namespace ostrel::assets::embed {

struct PerfectHashLayout {
  std::uint64_t seed = 0;
  std::vector<PhfDisplacement> displacements;
  std::vector<std::size_t> order;  // order[slot] = index of the key placed there
};

// A minimal perfect-hash layout of distinct `keys` (about five keys per
// displacement pair); nothing when no seed tried works.
std::optional<PerfectHashLayout> build_perfect_hash(const std::vector<std::string>& keys);

}  // namespace ostrel::assets::embed
