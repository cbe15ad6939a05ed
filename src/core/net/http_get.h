#pragma once
// Plain HTTP(S) GET for the updater and the update channel: certificate checks
// on, a bounded body, redirects only to HTTPS (at most five).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace ostrel::net {

struct HttpGetOptions {
  long timeout_seconds = 0;            // whole request; 0 = no limit
  long stall_seconds = 0;              // fail when nothing arrives for this long; 0 = no limit
  // Name lookup, connect and TLS handshake, each time a connection is made; 0 = the client's default.
  long connect_timeout_seconds = 0;
  // Fail when a window of this many seconds brings fewer than
  // min_bytes_per_second times as many body bytes; 0 = no floor. The windows
  // follow one another from the arrival of the response's head (SpeedFloor).
  long speed_window_seconds = 0;
  std::uint64_t min_bytes_per_second = 0;
  // 0 = no limit. A larger body fails with a too-large failure, refused
  // before any of it is read when the server announces its length.
  std::uint64_t max_body_bytes = 0;
  std::vector<std::string> headers;   // extra request headers, "Name: value"
  // Called once before the first piece of the body (with the announced length,
  // when the server gives one) and once per piece received.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::uint64_t chunk_length)> on_chunk;
  // When set, the body goes here piece by piece instead of into the reply,
  // so it never sits in memory whole; a failure ends the transfer with its text.
  std::function<Status(std::string_view piece)> write_body;
};

struct HttpReply {
  long status = 0;
  std::string body;
};

// The reply, whatever its status; a failure is a readable text.
inline constexpr const char* kResponseTooLarge = "the response is larger than allowed";
Result<HttpReply> http_get(const std::string& url, const HttpGetOptions& options);

// The failure of a transfer under the speed floor.
inline std::string too_slow_text(const HttpGetOptions& options) {
  return "the transfer was slower than " + std::to_string(options.min_bytes_per_second) + " bytes a second over " +
         std::to_string(options.speed_window_seconds) + " seconds";
}

}  // namespace ostrel::net
