#pragma once
// Which URLs the update channel, the updater and the link opener accept.

#include <string_view>

namespace ostrel::net {

// True for "https://..." and for "http://localhost..." when the HTTP client
// reads the host as exactly "localhost" (url_host.h), so that neither
// "localhost.example.org" nor "localhost:1@127.0.0.1" passes. Case-sensitive.
bool has_accepted_url_prefix(std::string_view url);

}  // namespace ostrel::net
