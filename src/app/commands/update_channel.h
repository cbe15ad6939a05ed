#pragma once
// Fetches the update channel's JSON document.

#include <string>

#include <nlohmann/json.hpp>

#include "core/base/result.h"

namespace ostrel::commands {

// GET with a 20-second limit on the whole request and certificate checks on;
// a document over 1 MiB is refused ("Update check failed: the response is
// larger than 1 MiB"), before it is read when its length is announced.
// Only "https://" and the loopback host are accepted. Blocks the caller.
Result<nlohmann::json> fetch_channel_json(const std::string& url);

}  // namespace ostrel::commands
