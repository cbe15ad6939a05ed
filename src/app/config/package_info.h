#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::config {

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  bool operator==(const SemanticVersion&) const = default;
};

// "MAJOR.MINOR.PATCH" of plain decimal numbers (no leading zeros); nothing otherwise.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

PackageInfo package_info();

}  // namespace ostrel::config
