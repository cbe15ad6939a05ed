#pragma once
// Which URLs the update channel, the updater and the link opener accept.

#include <string_view>

namespace ostrel {

// True for "https://..." and for the loopback host "http://localhost" when the
// host name ends there (end, ":", "/", "?" or "#"), so that a host such as
// "localhost.example.org" is not taken for the local machine. Case-sensitive.
bool has_accepted_url_prefix(std::string_view url);

}  // namespace ostrel
