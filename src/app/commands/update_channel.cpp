// The channel request, through the shared HTTP client.

#include "app/commands/update_channel.h"
#include "core/json/value.h"
#include "core/net/http_get.h"
#include "core/net/url_prefix.h"

namespace ostrel::commands {

namespace {
constexpr long kTimeoutSeconds = 20;
}

Result<nlohmann::json> fetch_channel_json(const std::string& url) {
  if (!net::has_accepted_url_prefix(url)) return failure("Update URL must be https");
  net::HttpGetOptions options;
  options.timeout_seconds = kTimeoutSeconds;
  options.headers = {"Accept: application/json", "Cache-Control: no-cache"};
  Result<net::HttpReply> got = net::http_get(url, options);
  if (!got) return failure("Update check failed: " + got.error());
  const net::HttpReply& reply = got.value();
  if (reply.status < 200 || reply.status > 299) {
    return failure("Update check failed (" + std::to_string(reply.status) + ")");
  }
  auto parsed = json::parse_json_value(reply.body);
  if (!parsed) return failure("Invalid update channel JSON: " + parsed.error());
  return parsed;
}

}  // namespace ostrel::commands
