// The channel request, through the shared HTTP client.

#include "app/commands/update_channel.h"

#include <cstdint>

#include "core/json/value.h"
#include "core/net/http_get.h"
#include "core/net/url_prefix.h"

namespace ostrel::commands {

namespace {
constexpr long kTimeoutSeconds = 20;
// Like the release manifest's: a channel document is a few hundred bytes.
constexpr std::uint64_t kMaxChannelBytes = 1 << 20;
}

Result<nlohmann::json> fetch_channel_json(const std::string& url) {
  if (!net::has_accepted_url_prefix(url)) return failure("Update URL must be https");
  net::HttpGetOptions options;
  options.timeout_seconds = kTimeoutSeconds;
  // no-cache asks caches along the way to check with the server before they answer, so a stale
  // channel document is not taken for the current one.
  options.headers = {"Accept: application/json", "Cache-Control: no-cache"};
  // The refusal text below spells this limit out as 1 MiB, so the two change together.
  options.max_body_bytes = kMaxChannelBytes;
  Result<net::HttpReply> got = net::http_get(url, options);
  // Asked before the general failure test so that this case keeps its own wording.
  if (got.is_too_large()) return failure("Update check failed: the response is larger than 1 MiB");
  if (!got) return failure("Update check failed: " + got.error());
  const net::HttpReply& reply = got.value();
  // Keeps an error page from being reported as bad JSON: a 404 gives "Update check failed (404)"
  // and its body is not parsed.
  if (reply.status < 200 || reply.status > 299) {
    return failure("Update check failed (" + std::to_string(reply.status) + ")");
  }
  auto parsed = json::parse_json_value(reply.body);
  if (!parsed) return failure("Invalid update channel JSON: " + parsed.error());
  return parsed;
}

}  // namespace ostrel::commands
