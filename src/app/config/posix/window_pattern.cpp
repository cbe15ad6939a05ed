/*
 * Matches window labels with fnmatch, which needs NUL-terminated text, hence the label's copy.
 */
#include "app/config/window_pattern.h"

#include <fnmatch.h>

namespace ostrel::config {

bool window_pattern_matches(const std::string& pattern, std::string_view label) {
  const std::string text(label);
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

}  // namespace ostrel::config
