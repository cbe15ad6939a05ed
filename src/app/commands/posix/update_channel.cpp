/*
 * Fetches a JSON document with libcurl and returns either the parsed document or an error text.
 * The URL check, client setup, transfer, status check and parsing run in that order, and each
 * failure returns at once, so the document is set only when all of them pass. Each call has its
 * own handle, headers and buffers; only libcurl's global setup is shared.
 */
#include "app/commands/update_channel.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "app/commands/url_prefix.h"
#include "core/json/value.h"

namespace ostrel {
namespace {

// Covers the whole transfer, connecting included, not each wait for data.
constexpr long kTimeoutSeconds = 20;

// libcurl may call this many times for one body, with data that has no terminating zero, so the
// length is passed. Returning a different count would abort the transfer.
size_t append_body(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

ChannelFetch fetch_channel_json(const std::string& url) {
  ChannelFetch out;
  if (!has_accepted_url_prefix(url)) {
    out.error = "Update URL must be https";
    return out;
  }
  // Fetches can run on several threads at once, so the global setup is done a single time, before
  // the first handle exists.
  static std::once_flag global_init;
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    out.error = "HTTP client error: could not create a client";
    return out;
  }
  curl_slist* raw = nullptr;
  raw = curl_slist_append(raw, "Accept: application/json");
  raw = curl_slist_append(raw, "Cache-Control: no-cache");
  // libcurl keeps only a pointer to this list, so it must live until the transfer is over.
  std::unique_ptr<curl_slist, SlistDeleter> headers(raw);
  if (!headers) {
    out.error = "HTTP client error: could not build the request headers";
    return out;
  }

  std::string body;
  char detail[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  CURLcode setup = CURLE_OK;
  // Keeps the first failure; later options are still set but can't overwrite it.
  auto set = [&](CURLcode code) {
    if (setup == CURLE_OK) setup = code;
  };
  set(curl_easy_setopt(c, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(c, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()));
  set(curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds));
  set(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https"));
  // Redirects are followed as a default client does (up to ten, web schemes only).
  set(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L));
  set(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail));
  set(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append_body));
  set(curl_easy_setopt(c, CURLOPT_WRITEDATA, &body));
  if (setup != CURLE_OK) {
    out.error = std::string("HTTP client error: ") + curl_easy_strerror(setup);
    return out;
  }

  CURLcode done = curl_easy_perform(c);
  if (done != CURLE_OK) {
    // The buffer starts empty and libcurl may leave it so; the general text for the code then
    // stands in.
    out.error = "Update check failed: " + std::string(detail[0] ? detail : curl_easy_strerror(done));
    return out;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error still counts as a completed transfer, so the status needs its own check: a 404
  // gives "Update check failed (404)".
  if (status < 200 || status > 299) {
    out.error = "Update check failed (" + std::to_string(status) + ")";
    return out;
  }
  auto parsed = parse_json_value(body);
  if (!parsed) {
    out.error = "Invalid update channel JSON: " + parsed.error();
    return out;
  }
  out.document = std::move(parsed).value();
  return out;
}

}  // namespace ostrel
