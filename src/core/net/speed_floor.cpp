/*
 * Judges a transfer window by window, comparing the running byte total with the total noted when
 * the window began.
 */
#include "core/net/speed_floor.h"

namespace ostrel::net {

SpeedFloor::SpeedFloor(const HttpGetOptions& options) : window_(options.speed_window_seconds) {
  if (options.speed_window_seconds > 0) {
    // For example, 100 bytes a second over 30 seconds gives a floor of 3000 bytes.
    window_floor_ = options.min_bytes_per_second * static_cast<std::uint64_t>(options.speed_window_seconds);
  }
}

void SpeedFloor::head_arrived(Clock::time_point now, std::uint64_t received) { start_window(now, received); }

void SpeedFloor::start_window(Clock::time_point now, std::uint64_t received) {
  window_start_ = now;
  window_bytes_ = received;
}

bool SpeedFloor::holds(Clock::time_point now, std::uint64_t received) {
  if (window_floor_ == 0 || !window_start_ || now - *window_start_ < window_) return true;
  // `received` is a running total, so the difference is this window's share; exactly the floor
  // still passes.
  if (received - window_bytes_ < window_floor_) return false;
  start_window(now, received);
  return true;
}

}  // namespace ostrel::net
