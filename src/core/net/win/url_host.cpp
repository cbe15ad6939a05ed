/*
 * Has WinHttpCrackUrl find the host in a URL and returns it as narrow text, or nullopt when the
 * call fails.
 */
#include <windows.h>
#include <winhttp.h>

#include "core/base/win/wide_text.h"
#include "core/net/url_host.h"

namespace ostrel::net {

std::optional<std::string> url_host(std::string_view url) {
  std::wstring wide = to_wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // Asks for a pointer into `wide` with its length, not a copy.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
  return from_wide(std::wstring(parts.lpszHostName, parts.dwHostNameLength));
}

}  // namespace ostrel::net
