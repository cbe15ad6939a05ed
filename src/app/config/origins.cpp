#include "app/config/origins.h"

namespace ostrel::config {

bool is_app_page_url(std::string_view url) {
  if (!url.starts_with(kAppOrigin)) return false;
  const std::string_view rest = url.substr(kAppOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace ostrel::config
