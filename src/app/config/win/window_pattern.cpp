/*
 * Matches a window label by passing it with the pattern to the core wildcard matcher.
 */
#include "app/config/window_pattern.h"

#include "core/text/wildcard.h"

namespace ostrel::config {

bool window_pattern_matches(const std::string& pattern, std::string_view label) {
  return text::wildcard_match(pattern, label);
}

}  // namespace ostrel::config
