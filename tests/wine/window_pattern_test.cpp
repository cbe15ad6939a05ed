// Window label patterns of the permission table, matched without fnmatch.

#include <gtest/gtest.h>

#include <string>

#include "app/config/window_pattern.h"

namespace ostrel {
namespace {

// Checks a table of patterns against labels: the whole label must match, with case, where * takes
// any run, even an empty one, and ? exactly one character.
TEST(WindowsWindowPattern, MatchesLikeAShellGlob) {
  struct Case {
    std::string pattern, label;
    bool matches;
  };
  // "*a*b" refuses "xaba" although its start "xab" fits, because the final "a" is left over.
  const Case cases[] = {
      {"main", "main", true},   {"main", "Main", false}, {"main", "main2", false}, {"main", "mai", false},
      {"main", "", false},      {"*", "", true},         {"*", "anything", true},  {"ma*", "main", true},
      {"*in", "main", true},    {"m*n", "mn", true},     {"m?in", "main", true},   {"m?in", "min", false},
      {"*a*b", "xaab", true},   {"*a*b", "xaba", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(config::window_pattern_matches(c.pattern, c.label), c.matches) << c.pattern << " / " << c.label;
  }
}

}  // namespace
}  // namespace ostrel
