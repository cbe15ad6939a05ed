// The channel request, through the shared HTTP client.

#include "app/commands/update_channel.h"
#include "core/json/value.h"
#include "core/net/http_get.h"
#include "core/net/url_prefix.h"

namespace ostrel {

namespace {
constexpr long kTimeoutSeconds = 20;
}

ChannelFetch fetch_channel_json(const std::string& url) {
  ChannelFetch out;
  if (!has_accepted_url_prefix(url)) {
    out.error = "Update URL must be https";
    return out;
  }
  net::HttpGetOptions options;
  options.timeout_seconds = kTimeoutSeconds;
  options.headers = {"Accept: application/json", "Cache-Control: no-cache"};
  net::HttpGetResult got = net::http_get(url, options);
  if (!got.error.empty()) {
    out.error = "Update check failed: " + got.error;
    return out;
  }
  if (got.status < 200 || got.status > 299) {
    out.error = "Update check failed (" + std::to_string(got.status) + ")";
    return out;
  }
  auto parsed = parse_json_value(got.body);
  if (!parsed) {
    out.error = "Invalid update channel JSON: " + parsed.error();
    return out;
  }
  out.document = std::move(parsed).value();
  return out;
}

}  // namespace ostrel
