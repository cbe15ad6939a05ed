#pragma once
// The host of a URL as this build's HTTP client reads it: libcurl's URL
// parser, WinHTTP's on Windows. A decision about where a request goes is
// made on this, never on the text, which "user:pass@" parts can disguise.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::net {

// nullopt when the client would not take the URL at all.
std::optional<std::string> url_host(std::string_view url);

}  // namespace ostrel::net
