/*
 * Fills the package record from constants and parses the version text into its three numbers. The
 * parser takes plain "major.minor.patch" only, without signs, leading zeros or a pre-release
 * suffix.
 */
#include "app/config/package_info.h"

#include <charconv>

#include "app/config/identity.h"

namespace ostrel::config {
namespace {

bool read_number(std::string_view part, std::uint64_t& out) {
  // "0" passes, while "" and "01" do not.
  if (part.empty() || (part.size() > 1 && part.front() == '0')) return false;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
  return ec == std::errc() && end == part.data() + part.size();
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  const std::size_t first = text.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  SemanticVersion v;
  // For "1.12.3" the dots are at 1 and 4, so the middle part starts at 2 and is 4 - 1 - 1 = 2
  // characters long.
  if (!read_number(text.substr(0, first), v.major) ||
      !read_number(text.substr(first + 1, second - first - 1), v.minor) ||
      !read_number(text.substr(second + 1), v.patch)) {
    return std::nullopt;
  }
  return v;
}

PackageInfo package_info() {
  PackageInfo info;
  info.name = std::string(kProductName);
  // The version is a constant that parses; a failure here would be a build mistake.
  info.version = parse_semantic_version(kAppVersion).value_or(SemanticVersion{});
  info.authors = "tandrevik";
  info.description = "Ostrel";
  info.package_name = "ostrel-new";
  return info;
}

}  // namespace ostrel::config
