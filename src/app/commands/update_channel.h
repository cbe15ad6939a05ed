#pragma once
// Fetches the update channel's JSON document.

#include <string>

#include <nlohmann/json.hpp>

namespace ostrel {

struct ChannelFetch {
  nlohmann::json document;
  std::string error;  // empty on success
};

// GET with a 20-second limit on the whole request and certificate checks on.
// Only "https://" and the loopback host are accepted. Blocks the caller.
ChannelFetch fetch_channel_json(const std::string& url);

}  // namespace ostrel
