/*
 * Has libcurl's URL parser read the URL and returns a copy of its host, or nullopt when a parser
 * step fails.
 */
#include "core/net/url_host.h"

#include <curl/curl.h>

#include <memory>

namespace ostrel::net {

std::optional<std::string> url_host(std::string_view url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
  if (!handle) return std::nullopt;
  const std::string text(url);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  char* host = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return std::nullopt;
  std::string out(host);
  // curl_url_get allocated this string for the caller, so it is released once `out` holds a copy.
  curl_free(host);
  return out;
}

}  // namespace ostrel::net
