#pragma once
// What the URI scheme handler serves for one request path.

#include <string>
#include <string_view>

namespace ostrel::platform {

struct PageResource {
  std::string mime_type;
  std::string body;
  std::string content_security_policy;  // the header value sent with it
};

// The resource for `path` (the request's path, "/" for the entry document).
PageResource load_page_resource(std::string_view path);

}  // namespace ostrel::platform
