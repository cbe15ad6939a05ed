#pragma once
// The speed floor's cases, the same for every platform's client: the head
// comes 1.5 s after the request, three quarters into the first window were
// it counted from there, then three seconds of body, a piece every 100 ms.

#include <cstddef>
#include <cstdint>

namespace ostrel::testing {

struct LateHeadCase {
  const char* name;
  std::size_t piece;  // bytes every kLateHeadPieceMs
  bool passes;
};

inline constexpr int kLateHeadDelayMs = 1500;
inline constexpr int kLateHeadPieceMs = 100;
inline constexpr std::size_t kLateHeadPieces = 30;
inline constexpr long kLateHeadWindowSeconds = 2;
inline constexpr std::uint64_t kLateHeadFloor = 1024;  // bytes a second
inline constexpr const char* kLateHeadTooSlow = "the transfer was slower than 1024 bytes a second over 2 seconds";

inline constexpr LateHeadCase kLateHeadCases[] = {
    {"2.5 KiB/s, above the floor", 256, true},
    {"0.5 KiB/s, below the floor", 50, false},
};

}  // namespace ostrel::testing
