/*
 * Table-driven checks of the version parser and comparison: both texts of a pair must parse and
 * are then compared in both directions, and texts that are not complete three-part versions must
 * yield no value.
 */
#include "core/updater/version.h"

#include <gtest/gtest.h>

namespace ostrel::updater {
namespace {

TEST(SemVer, Ordering) {
  // Numeric pre-release parts compare as numbers, so rc.2 sorts below rc.10, where plain text
  // order would put "10" first.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.1.1", "1.1.1", 0},      {"1.1.1", "1.2.0", -1},        {"1.10.0", "1.9.0", 1},
      {"v1.2.0", "1.2.0", 0},     {"2.0.0-rc.1", "2.0.0", -1},   {"2.0.0-rc.2", "2.0.0-rc.10", -1},
      {"2.0.0-1", "2.0.0-rc", -1}, {"2.0.0-rc", "2.0.0-rc.1", -1}, {"1.2.3+build.5", "1.2.3", 0},
  };
  for (const auto& c : cases) {
    auto a = parse_semver(c.a), b = parse_semver(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(compare_semver(*a, *b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(compare_semver(*b, *a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(SemVer, RefusesNonVersions) {
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b", "abc"})
    EXPECT_FALSE(parse_semver(text).has_value()) << text;
}

}  // namespace
}  // namespace ostrel::updater
