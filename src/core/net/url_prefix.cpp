#include "core/net/url_prefix.h"

namespace ostrel {

bool has_accepted_url_prefix(std::string_view url) {
  if (url.starts_with("https://")) return true;
  constexpr std::string_view kLoopback = "http://localhost";
  if (!url.starts_with(kLoopback)) return false;
  if (url.size() == kLoopback.size()) return true;
  switch (url[kLoopback.size()]) {
    case ':':
    case '/':
    case '?':
    case '#':
      return true;
    default:
      return false;
  }
}

}  // namespace ostrel
