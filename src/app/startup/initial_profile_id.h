#pragma once
// The id of the profile created at first start from the global Git identity.

#include <chrono>
#include <cstdint>
#include <string>

namespace ostrel::startup {

// 32 lower-case hex digits of nanoseconds-since-epoch XOR (pid * 2^64); a
// clock before the epoch counts as 0. Two processes starting in the same
// nanosecond still differ through the pid.
std::string initial_profile_id(std::chrono::system_clock::time_point now, std::uint32_t pid);

}  // namespace ostrel::startup
