#include "core/net/http_get.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "core/net/speed_floor.h"

namespace ostrel::net {

namespace {

struct Transfer {
  const HttpGetOptions* options;
  CURL* curl;
  std::string* body;
  std::uint64_t received = 0;
  bool started = false;
  bool too_large = false;
  bool too_slow = false;
  std::string write_error = {};
  SpeedFloor floor;
  // The head being read: its status, and whether it sends the client elsewhere.
  int head_status = 0;
  bool head_redirects = false;
};

void start_once(Transfer& t) {
  if (t.started) return;
  t.started = true;
  if (!t.options->on_start) return;
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.options->on_start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                  : std::nullopt);
}

size_t on_write(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t.options->max_body_bytes && t.received + n > t.options->max_body_bytes) {
    t.too_large = true;
    return 0;  // aborts the transfer
  }
  start_once(t);
  t.received += n;
  if (t.options->write_body) {
    Status written = t.options->write_body(std::string_view(data, n));
    if (!written) {
      t.write_error = std::move(written).error();
      return 0;
    }
  } else {
    t.body->append(data, n);
  }
  if (t.options->on_chunk) t.options->on_chunk(n);
  return n;
}

bool starts_with_word(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != word[i]) return false;
  }
  return true;
}

// Called with each line of each head: an interim answer's, a redirect's and
// the final response's.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (starts_with_word(line, "http/")) {  // "HTTP/1.1 301 Moved Permanently"
    const std::size_t space = line.find(' ');
    t.head_status = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
    t.head_redirects = false;
  } else if (starts_with_word(line, "location:")) {
    t.head_redirects = t.head_status >= 300 && t.head_status <= 399;
  } else if ((line == "\r\n" || line == "\n") && t.head_status >= 200 && !t.head_redirects) {
    t.floor.head_arrived(std::chrono::steady_clock::now(), t.received);
  }
  return size * count;
}

// Called by libcurl at least once a second, also while nothing arrives.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.floor.holds(std::chrono::steady_clock::now(), t.received)) return 0;
  t.too_slow = true;
  return 1;  // aborts the transfer
}

}  // namespace

Result<HttpReply> http_get(const std::string& url, const HttpGetOptions& options) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  HttpReply reply;
  CURL* curl = curl_easy_init();
  if (!curl) return failure("could not start an HTTP request");
  Transfer t{.options = &options, .curl = curl, .body = &reply.body, .floor = SpeedFloor(options)};
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Ostrel-Updater");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  if (options.max_body_bytes) {
    // A larger announced length is refused before any of the body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
  }
  if (options.timeout_seconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeout_seconds);
  if (options.connect_timeout_seconds > 0) {
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
  }
  if (options.speed_window_seconds > 0 && options.min_bytes_per_second > 0) {
    // libcurl's own low-speed rule looks at a few seconds at a time, which a
    // trickle of single bytes passes; the floor is kept over whole windows.
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    // A proxy's answer to CONNECT is no head of the response.
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  }
  if (options.stall_seconds > 0) {
    // Below one byte a second for that long means nothing arrived at all.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stall_seconds);
  }
  curl_slist* headers = nullptr;
  for (const std::string& header : options.headers) {
    curl_slist* grown = curl_slist_append(headers, header.c_str());
    if (!grown) {
      curl_slist_free_all(headers);
      curl_easy_cleanup(curl);
      return failure("could not build the request headers");
    }
    headers = grown;
  }
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  std::string error;
  bool oversize = t.too_large || code == CURLE_FILESIZE_EXCEEDED;
  if (oversize) {
    error = kResponseTooLarge;
  } else if (!t.write_error.empty()) {
    error = std::move(t.write_error);
  } else if (t.too_slow) {
    error = too_slow_text(options);
  } else if (code != CURLE_OK) {
    error = error_buffer[0] ? error_buffer : curl_easy_strerror(code);
  } else {
    start_once(t);  // an empty body still started
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  if (oversize) return too_large(std::move(error));
  if (!error.empty()) return failure(std::move(error));
  return reply;
}

}  // namespace ostrel::net
