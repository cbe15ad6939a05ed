#include "app/config/window_pattern.h"

namespace ostrel::config {

bool window_pattern_matches(const std::string& pattern, std::string_view label) {
  // Iterative glob: on a mismatch, let the last "*" swallow one more character.
  size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < label.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == label[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace ostrel::config
