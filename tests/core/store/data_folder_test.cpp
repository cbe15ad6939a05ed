/*
 * Checks where the store puts its folder and which error comes back when that folder cannot be
 * resolved or created. Each test makes a temporary home first, then sets XDG_CONFIG_HOME or HOME
 * for the length of a scope, so the path functions called afterwards resolve inside that home.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/store/data_folder.h"
#include "support/temp_home.h"

namespace ostrel::store {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempHome;

TEST(DataFolder, CreatedWithParentsAndFilesNotCreated) {
  TempHome home;
  ScopedEnv xdg("XDG_CONFIG_HOME", (home.home() / "deep" / "cfg").string());
  Result<fs::path> profiles = profiles_file_path();
  ASSERT_TRUE(profiles.ok()) << profiles.error();
  EXPECT_EQ(profiles.value(), home.home() / "deep" / "cfg" / "com.tandrevik.ostrel" / "profiles.json");
  EXPECT_TRUE(fs::is_directory(profiles.value().parent_path()));
  // Asking for a path makes the folder but leaves the file absent, so absence can still mean that
  // nothing was stored yet.
  EXPECT_FALSE(fs::exists(profiles.value()));
  Result<fs::path> settings = settings_file_path();
  ASSERT_TRUE(settings.ok());
  EXPECT_EQ(settings.value().filename(), "settings.json");
}

TEST(DataFolder, XdgConfigHomeWhenAbsoluteElseHomeConfig) {
  TempHome home;
  const fs::path fallback = home.home() / ".config" / "com.tandrevik.ostrel";
  const fs::path absolute = home.home() / "elsewhere";
  struct Case {
    std::optional<std::string> xdg;  // nullopt: unset
    fs::path expected;
  };
  const Case cases[] = {
      {std::nullopt, fallback},
      {"", fallback},
      {"relative/cfg", fallback},
      {absolute.string(), absolute / "com.tandrevik.ostrel"},
  };
  for (const Case& c : cases) {
    // The third argument unsets the variable, so nullopt tests a missing variable and "" one that
    // is present but empty.
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg.value_or(""), !c.xdg.has_value());
    Result<fs::path> folder = data_folder();
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(folder.value(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST(DataFolder, Failures) {
  TempHome home;
  {
    // A file where a parent folder should be.
    testing::write_file(home.home() / "blocker", "x");
    // The parent of cfg is a regular file, so creating the folder fails with ENOTDIR, whose system
    // text ends the message.
    ScopedEnv xdg("XDG_CONFIG_HOME", (home.home() / "blocker" / "cfg").string());
    Result<fs::path> path = profiles_file_path();
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), "Could not create app data dir: Not a directory");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "", /*unset=*/true);
    // With XDG_CONFIG_HOME unset the folder depends on HOME, and a relative HOME is refused
    // instead of being taken from the working directory.
    ScopedEnv relative_home("HOME", "relative");
    Result<fs::path> path = data_folder();
    ASSERT_FALSE(path.ok());
    EXPECT_TRUE(path.error().starts_with("Could not resolve app data dir: ")) << path.error();
  }
  {
    // An existing file in the folder's place is not detected here.
    testing::write_file(home.config_home() / "com.tandrevik.ostrel", "x");
    Result<fs::path> path = settings_file_path();
    ASSERT_TRUE(path.ok());
  }
}

}  // namespace
}  // namespace ostrel::store
