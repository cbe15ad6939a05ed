/*
 * Checks how the configuration folders are derived from environment variables. Each case sets or
 * unsets the variables through ScopedEnv, calls the function and compares the result, so the cases
 * depend on the process environment and must not run in parallel threads.
 */
#include "core/env/folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/temp_home.h"

namespace ostrel::env {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempHome;

// The first override ends with its block, before the second one unsets the variable.
TEST(HomeFolder, TheVariableElseThePasswordDatabase) {
  {
    ScopedEnv env("HOME", "/h/user");
    EXPECT_EQ(home_folder(), "/h/user");
  }
  ScopedEnv env("HOME", "", /*unset=*/true);
  // Build machines always have a password entry for the running user.
  std::optional<std::string> home = home_folder();
  ASSERT_TRUE(home.has_value());
  // The real home differs between machines, so only its being absolute is checked.
  EXPECT_TRUE(home->starts_with('/')) << *home;
}

TEST(ConfigHome, AnAbsoluteXdgConfigHomeElseHomeConfig) {
  TempHome home;
  struct Case {
    std::optional<std::string> xdg;  // nullopt: unset
    std::optional<std::string> home;
    std::string expected;  // "" = failure
  };
  // An empty or relative XDG_CONFIG_HOME is passed over. An absolute one is enough alone, even
  // with an unusable HOME; without either the call fails.
  const Case cases[] = {
      {std::nullopt, "/h/u", "/h/u/.config"},
      {"", "/h/u", "/h/u/.config"},
      {"relative/cfg", "/h/u", "/h/u/.config"},
      {"/x/cfg", "/h/u", "/x/cfg"},
      {"/x/cfg", "relative", "/x/cfg"},
      {std::nullopt, "relative", ""},
  };
  for (const Case& c : cases) {
    // The empty text is only a filler when the third argument unsets the variable.
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg.value_or(""), !c.xdg.has_value());
    ScopedEnv h("HOME", c.home.value_or(""), !c.home.has_value());
    Result<fs::path> folder = config_home();
    if (c.expected.empty()) {
      ASSERT_FALSE(folder.ok());
      EXPECT_EQ(folder.error(), "the home folder is unknown and XDG_CONFIG_HOME is not set");
    } else {
      ASSERT_TRUE(folder.ok()) << folder.error();
      EXPECT_EQ(folder.value(), fs::path(c.expected));
    }
  }
}

TEST(EnvironmentPath, SetNotEmptyAndUnicode) {
  // An empty value counts as unset. The byte FF never occurs in UTF-8, so that path is refused,
  // while the two-byte é is kept.
  const struct {
    std::optional<std::string> value;
    std::optional<fs::path> expected;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"/a/\xFF", std::nullopt},
      {"/a/Jos\xC3\xA9", fs::path("/a/Jos\xC3\xA9")},
  };
  for (const auto& c : cases) {
    ScopedEnv env("OSTREL_TEST_FOLDER", c.value.value_or(""), !c.value.has_value());
    EXPECT_EQ(environment_path("OSTREL_TEST_FOLDER"), c.expected) << c.value.value_or("(unset)");
  }
}

}  // namespace
}  // namespace ostrel::env
