#include "app/startup/initial_profile_id.h"

#include <cstdio>

namespace ostrel::startup {

std::string initial_profile_id(std::chrono::system_clock::time_point now, std::uint32_t pid) {
  using std::chrono::duration_cast;
  using std::chrono::nanoseconds;
  const auto since_epoch = duration_cast<nanoseconds>(now.time_since_epoch()).count();
  // Nanoseconds fit 64 bits until the year 2554, so the upper half is the pid alone.
  const std::uint64_t low = since_epoch < 0 ? 0 : static_cast<std::uint64_t>(since_epoch);
  const std::uint64_t high = pid;
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return text;
}

}  // namespace ostrel::startup
