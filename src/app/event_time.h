#pragma once
// The time of the user's input that asked for something, in the display
// server's clock. Window managers that prevent focus stealing grant focus by it.

#include <cstdint>

namespace ostrel {

using EventTime = std::uint32_t;

// No input known: the toolkit uses the latest one it has seen itself.
inline constexpr EventTime kNoEventTime = 0;

}  // namespace ostrel
