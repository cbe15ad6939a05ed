#pragma once
// Semantic-version ordering for the updater's "is the offered release newer" rule.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::updater {

struct SemVer {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
};

// Reads "1.2.3", "v1.2.3", "1.2.3-rc.1+build"; none when the text is not a version.
std::optional<SemVer> parse_semver(std::string_view text);

// <0, 0, >0 as a is lower than, equal to or higher than b (build metadata ignored).
int compare_semver(const SemVer& a, const SemVer& b);

}  // namespace ostrel::updater
