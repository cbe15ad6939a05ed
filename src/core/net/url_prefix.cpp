#include "core/net/url_prefix.h"

#include "core/net/url_host.h"

namespace ostrel::net {

bool has_accepted_url_prefix(std::string_view url) {
  if (url.starts_with("https://")) return true;
  // "http://localhost:1@127.0.0.1/" begins like a loopback URL but goes to
  // another host: the client's own parser decides.
  return url.starts_with("http://localhost") && net::url_host(url) == "localhost";
}

}  // namespace ostrel::net
