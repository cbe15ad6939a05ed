/*
 * Sorts an address into one of three verdicts. The own-page test comes first and applies whoever
 * started the navigation; the scheme test after it counts only for user-initiated requests.
 */
#include "platform/navigation_policy.h"

#include "app/config/origins.h"

namespace ostrel::platform {
namespace {

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_own_page(std::string_view uri) { return config::is_app_page_url(uri); }

NavigationVerdict judge_navigation(std::string_view uri, bool user_initiated) {
  if (is_own_page(uri)) return NavigationVerdict::kLoad;
  const bool outside_link = starts_with_ascii_nocase(uri, "https://") || starts_with_ascii_nocase(uri, "http://") ||
                            starts_with_ascii_nocase(uri, "mailto:");
  if (outside_link && user_initiated) return NavigationVerdict::kOpenOutside;
  return NavigationVerdict::kRefuse;
}

}  // namespace ostrel::platform
