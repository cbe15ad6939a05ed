// WinHTTP client for the updater and the update channel. Certificates are
// checked by WinHTTP's defaults; redirects follow its defaults (never from
// HTTPS down to HTTP), at most five.

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <memory>

#include "core/base/win/wide_text.h"
#include "core/net/http_get.h"
#include "core/net/speed_floor.h"

namespace ostrel::net {

namespace {

// WinHTTP's own error codes are described by winhttp.dll, not the system.
std::string winhttp_error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function takes the address of `buffer` and stores
  // there a block it allocates itself, which is why the pointer is cast and later given to
  // LocalFree.
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                 FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             ::GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                             nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return windows_error_text(code);
  return from_wide(text);
}

// Call this directly after the failed call, since another API call in between may overwrite the
// thread's last error.
std::string last_error() { return winhttp_error_text(::GetLastError()); }

// Lets unique_ptr close WinHTTP handles, so each early return in http_get releases what was opened
// so far, in reverse order: request, connection, session.
struct InternetCloser {
  void operator()(void* h) const {
    if (h) ::WinHttpCloseHandle(h);
  }
};
using Internet = std::unique_ptr<void, InternetCloser>;


}  // namespace

// Splits the URL, opens session, connection and request in turn, then sends and waits for the head
// before reading the body in a loop. An HTTP error status such as 404 is still a successful
// result; failures are reserved for the transfer itself, the limits and a failing write_body.
Result<HttpReply> http_get(const std::string& url, const HttpGetOptions& options) {
  HttpReply reply;
  std::wstring wide_url = to_wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 with a null pointer asks for a pointer into `wide_url` instead of a copy. Those
  // parts are not null-terminated, so they are read with their lengths, and `wide_url` must stay
  // unchanged while they are in use.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(wide_url.c_str(), static_cast<DWORD>(wide_url.size()), 0, &parts)) {
    return failure(last_error());
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTPS && parts.nScheme != INTERNET_SCHEME_HTTP) {
    return failure("unsupported URL scheme");
  }
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The extra info carries the query: "/feed" and "?a=1" become "/feed?a=1".
  target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.empty()) target = L"/";

  Internet session(::WinHttpOpen(L"Ostrel-Updater", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    return failure(last_error());
  }
  // WinHTTP limits each phase, not the whole request; the deadline below
  // bounds the body, so the whole request stays within the limit.
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);
  if (options.timeout_seconds > 0) {
    // The four limits are for resolve, connect, send and receive, in milliseconds: 30 seconds
    // becomes 30000. The narrower options below must be set after this call, because they
    // overwrite some of these values.
    int ms = static_cast<int>(options.timeout_seconds * 1000);
    ::WinHttpSetTimeouts(session.get(), ms, ms, ms, ms);
  }
  if (options.stall_seconds > 0) {
    // Bounds each wait for the next piece of the response.
    DWORD ms = static_cast<DWORD>(options.stall_seconds * 1000);
    ::WinHttpSetOption(session.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
  }
  if (options.connect_timeout_seconds > 0) {
    // The handshake is sent and answered within the send and receive limits.
    DWORD ms = static_cast<DWORD>(options.connect_timeout_seconds * 1000);
    // The receive limit is left out, so it keeps the value from stall_seconds or timeout_seconds
    // when one was given.
    for (DWORD option : {WINHTTP_OPTION_RESOLVE_TIMEOUT, WINHTTP_OPTION_CONNECT_TIMEOUT, WINHTTP_OPTION_SEND_TIMEOUT}) {
      ::WinHttpSetOption(session.get(), option, &ms, sizeof ms);
    }
  }
  DWORD redirects = 5;
  ::WinHttpSetOption(session.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof redirects);

  Internet connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) {
    return failure(last_error());
  }
  DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  Internet request(::WinHttpOpenRequest(connection.get(), L"GET", target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!request) {
    return failure(last_error());
  }
  // Adding with replace means that a later header of the same name takes the place of an earlier
  // one.
  for (const std::string& header : options.headers) {
    std::wstring line = to_wide(header);
    if (!::WinHttpAddRequestHeaders(request.get(), line.c_str(), static_cast<DWORD>(line.size()),
                                    WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return failure(last_error());
    }
  }
  if (!::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !::WinHttpReceiveResponse(request.get(), nullptr)) {
    return failure(last_error());
  }

  DWORD status = 0;
  DWORD size = sizeof status;
  if (!::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return failure(last_error());
  }
  reply.status = static_cast<long>(status);

  // Stays empty when the server announces no length, as with a chunked body; the size check in the
  // read loop then enforces the limit alone.
  std::optional<std::uint64_t> length;
  wchar_t length_text[32] = {};
  // WinHttpQueryHeaders takes this size in bytes, not in characters.
  DWORD length_size = sizeof length_text;
  if (::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, length_text,
                            &length_size, WINHTTP_NO_HEADER_INDEX)) {
    length = std::wcstoull(length_text, nullptr, 10);
  }
  // A larger announced length is refused before any of the body is read.
  if (options.max_body_bytes && length && *length > options.max_body_bytes) return too_large(kResponseTooLarge);
  if (options.on_start) options.on_start(length);

  char buffer[65536];
  std::uint64_t received = 0;
  // WinHttpReceiveResponse has followed any redirect: this is the final head.
  SpeedFloor floor(options);
  floor.head_arrived(Clock::now(), received);
  while (true) {
    // Checked between reads, so a read that is already waiting ends by its receive limit instead.
    // Without a timeout the deadline is simply the start time, hence the test of timeout_seconds
    // first.
    if (options.timeout_seconds > 0 && Clock::now() > deadline) {
      return failure("the request timed out");
    }
    // Like the deadline, the floor is judged only between reads: a window that runs out during a
    // wait is judged once that read returns.
    if (!floor.holds(Clock::now(), received)) return failure(too_slow_text(options));
    DWORD n = 0;
    if (!::WinHttpReadData(request.get(), buffer, sizeof buffer, &n)) {
      return failure(last_error());
    }
    // A successful read of zero bytes marks the end of the body.
    if (n == 0) break;
    // Tested before the piece is stored or passed on. With a limit of 100 and 90 bytes received, a
    // piece of 10 is accepted and one of 11 fails.
    if (options.max_body_bytes && received + n > options.max_body_bytes) return too_large(kResponseTooLarge);
    received += n;
    if (options.write_body) {
      if (Status written = options.write_body(std::string_view(buffer, n)); !written) return failure(written.error());
    } else {
      reply.body.append(buffer, n);
    }
    if (options.on_chunk) options.on_chunk(n);
  }
  // The body is empty here when write_body took the pieces.
  return reply;
}

}  // namespace ostrel::net
