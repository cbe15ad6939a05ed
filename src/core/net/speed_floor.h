#pragma once
// The speed floor of a transfer (HttpGetOptions' speed_window_seconds and
// min_bytes_per_second), kept alike by every platform's client. The first
// window starts once the final response's head has arrived, so neither the
// connection, the handshake, a redirect nor the server's wait for its first
// answer counts against the body; each later window starts when the one
// before it is judged. A window that ends with fewer body bytes than the
// floor fails the transfer; the last, unfinished window is not judged.

#include <chrono>
#include <cstdint>
#include <optional>

#include "core/net/http_get.h"

namespace ostrel::net {

class SpeedFloor {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SpeedFloor(const HttpGetOptions& options);

  // The final response's head has arrived; `received` body bytes so far.
  void head_arrived(Clock::time_point now, std::uint64_t received);
  // False once a whole window has brought less than the floor. Before the
  // head, and without a floor, always true.
  bool holds(Clock::time_point now, std::uint64_t received);

 private:
  void start_window(Clock::time_point now, std::uint64_t received);

  std::chrono::seconds window_;
  std::uint64_t window_floor_ = 0;  // bytes a whole window must bring; 0 = no floor
  std::optional<Clock::time_point> window_start_;
  std::uint64_t window_bytes_ = 0;  // received when the window started
};

}  // namespace ostrel::net
