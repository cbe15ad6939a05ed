// Faults of the surroundings: no git, a locked global configuration, a data
// folder that cannot be written, a full disk. Each is reported with the
// commands' own text and leaves "profiles.json" and the global configuration
// as they were.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/commands/recording_platform.h"
#include "faults/scoped_mount.h"
#include "support/temp_home.h"

namespace ostrel::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json profile(const std::string& id, const std::string& name) {
  return {{"id", id}, {"name", name}, {"email", id + "@example.org"}, {"defaultBranch", "main"}};
}
json input(const std::string& name, const std::string& email) { return {{"name", name}, {"email", email}}; }

// `app` is built from `platform` and `state` and must stay declared after them.
struct FaultTest : ::testing::Test {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  AppHandle app{platform, state};

  // Contents of both files as they were after SetUp, the reference for expect_nothing_lost.
  std::string stored_before;
  std::string config_before;

  fs::path profiles_file() const { return home.data_dir() / "profiles.json"; }

  // A stored list and an active profile to lose.
  void SetUp() override {
    // Fatal assertions: when one fails here, the test body is not run, so no test compares against
    // a state that was never set up. The second one needs a working git, which is why faults are
    // introduced after SetUp.
    ASSERT_TRUE(call(app, "save_profiles", {{"profiles", json::array({profile("ada", "Ada")})}}).ok());
    ASSERT_EQ(answer_of(call(app, "update_profile", {{"profile", input("Ada", "ada@example.org")}}))["success"], true);
    remember();
  }
  void remember() {
    stored_before = read_file(profiles_file());
    config_before = read_file(home.git_config());
  }
  void expect_nothing_lost() {
    EXPECT_EQ(read_file(profiles_file()), stored_before);
    EXPECT_EQ(read_file(home.git_config()), config_before);
  }
  // Activates Bo while Ada is active, so a write that slipped through would show up as a changed
  // configuration. Returns the error text, or an empty string when the answer has none.
  std::string update_error() {
    json answer = answer_of(call(app, "update_profile", {{"profile", input("Bo", "bo@example.org")}}));
    EXPECT_EQ(answer["success"], false) << answer.dump();
    std::string error = answer.value("error", "");
    std::printf("observed: %s\n", error.c_str());
    return error;
  }
  // Tries to store two profiles over the one already there, so a list of size 1 afterwards shows
  // that the old one survived.
  std::string save_refusal() {
    json two = json::array({profile("ada", "Ada"), profile("bo", "Bo")});
    commands::CommandOutcome saved = call(app, "save_profiles", {{"profiles", two}});
    EXPECT_FALSE(saved.ok()) << commands::outcome_json(saved);
    std::printf("observed: %s\n", refusal_of(saved).c_str());
    return refusal_of(saved);
  }
};

TEST_F(FaultTest, GitMissingFromPath) {
  // PATH points to an empty folder instead of being unset, because a program search without PATH
  // may fall back to default folders and still find git.
  fs::create_directories(home.home() / "empty-bin");
  ScopedEnv path("PATH", (home.home() / "empty-bin").string());

  EXPECT_EQ(update_error(), "Failed to run git: No such file or directory");
  // A failed activation must give up the busy state, or later ones would be held off.
  EXPECT_FALSE(state.is_busy());

  json active = answer_of(call(app, "get_active_profile"));
  std::printf("observed: %s\n", active.dump().c_str());
  // The live reading cannot fail: without git nothing is set.
  EXPECT_EQ(active["name"], "");
  EXPECT_EQ(active["signingMode"], "off");
  EXPECT_TRUE(active["matchedProfileId"].is_null());
  EXPECT_FALSE(active.contains("error"));
  expect_nothing_lost();
}

TEST_F(FaultTest, GitMissingWhileStoringFolders) {
  fs::create_directories(home.home() / "empty-bin");
  ScopedEnv path("PATH", (home.home() / "empty-bin").string());
  json with_folder = profile("ada", "Ada");
  with_folder["directories"] = {"/srv/work"};

  // The list is stored; the folder rules that need git are reported.
  platform.log.clear();
  // The log was cleared because the commands in SetUp may have left entries, and the exact number
  // of entries is checked below.
  commands::CommandOutcome saved = call(app, "save_profiles", {{"profiles", json::array({with_folder})}});
  EXPECT_TRUE(saved.ok()) << commands::outcome_json(saved);
  std::vector<std::string> log = platform.entries();
  // Fatal, as the two entries are then read by index.
  ASSERT_EQ(log.size(), 2u);
  std::printf("observed: %s\n", log.front().c_str());
  EXPECT_EQ(log[0], "event:tray-toast:\"Folder rules: Failed to run git: No such file or directory\"");
  EXPECT_EQ(log[1], "refresh_tray");
  EXPECT_EQ(answer_of(call(app, "get_profiles"))[0]["directories"], json::array({"/srv/work"}));
  // Just the configuration is compared: the stored list is meant to change in this test, so
  // expect_nothing_lost would not fit.
  EXPECT_EQ(read_file(home.git_config()), config_before);
}

TEST_F(FaultTest, GlobalConfigurationLockedByAnotherGit) {
  // Git creates this file exclusively before it writes the configuration, so its mere existence,
  // even empty, makes `git config` fail.
  write_file(home.home() / ".gitconfig.lock", "");
  EXPECT_EQ(update_error(), "git config --global user.name failed");
  EXPECT_FALSE(state.is_busy());
  expect_nothing_lost();
  EXPECT_TRUE(fs::exists(home.home() / ".gitconfig.lock"));  // someone else's lock stays

  // With the lock gone the same request succeeds, so the failure left nothing behind that blocks
  // the next attempt.
  fs::remove(home.home() / ".gitconfig.lock");
  json answer = answer_of(call(app, "update_profile", {{"profile", input("Bo", "bo@example.org")}}));
  EXPECT_EQ(answer["success"], true) << answer.dump();
}

TEST_F(FaultTest, TemporaryFileNameTakenByAFolder) {
  // The temporary name contains the process id. The commands run inside the test process, so
  // getpid() here gives the name they will use.
  fs::create_directories(home.data_dir() / (".profiles.json." + std::to_string(::getpid()) + ".tmp"));
  EXPECT_EQ(save_refusal(), "Failed to create temp file: File exists");
  expect_nothing_lost();
  EXPECT_EQ(answer_of(call(app, "get_profiles")).size(), 1u);
}

TEST_F(FaultTest, ImmutableDataFolder) {
  int rc = 0;
  shell_output("chattr +i '" + home.data_dir().string() + "' 2>/dev/null", &rc);
  if (rc != 0) GTEST_SKIP() << "chattr +i is not available on this file system or for this user";
  // A destructor, so the flag is cleared however the test is left; files in an immutable folder
  // cannot be removed, which would stop the cleanup of the temporary home.
  struct Undo {
    fs::path dir;
    ~Undo() { shell_output("chattr -i '" + dir.string() + "'"); }
  } undo{home.data_dir()};

  EXPECT_EQ(save_refusal(), "Failed to create temp file: Operation not permitted");
  expect_nothing_lost();
  EXPECT_EQ(answer_of(call(app, "get_profiles")).size(), 1u);
}

TEST_F(FaultTest, ReadOnlyFileSystemUnderTheDataFolder) {
  ScopedTmpfs mount(home.data_dir(), "size=1m");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.error();
  // The mount hides the folder's own content, so the stored list is written again inside it, and
  // this has to come before the mount turns read-only.
  write_file(profiles_file(), stored_before);
  ASSERT_TRUE(mount.make_read_only());

  EXPECT_EQ(save_refusal(), "Failed to create temp file: Read-only file system");
  expect_nothing_lost();
  EXPECT_EQ(answer_of(call(app, "get_profiles")).size(), 1u);
}

// Fills the file system holding `dir` to the last byte.
void fill(const fs::path& dir) {
  int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Leaves this function alone, not the calling test.
  ASSERT_GE(fd, 0);
  std::string block(4096, 'x');
  // Whole blocks first for speed, then single bytes for the remainder that no longer takes a
  // block.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

TEST_F(FaultTest, FullDiskUnderTheDataFolder) {
  ScopedTmpfs mount(home.data_dir(), "size=64k");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.error();
  write_file(profiles_file(), stored_before);
  // Filled after the list is in place, since the list needs room as well.
  fill(home.data_dir());

  // The text says "write", not "create": a full file system can still take a new empty file, and
  // the failure comes with its content.
  EXPECT_EQ(save_refusal(), "Failed to write temp file: No space left on device");
  expect_nothing_lost();
  EXPECT_EQ(answer_of(call(app, "get_profiles")).size(), 1u);
}

TEST_F(FaultTest, FullDiskUnderTheGlobalConfiguration) {
  // Git's configuration gets a small file system of its own while the data folder keeps its space,
  // so the fault hits one side alone.
  const fs::path gitfs = home.home() / "gitfs";
  ScopedTmpfs mount(gitfs, "size=64k");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.error();
  ScopedEnv global("GIT_CONFIG_GLOBAL", (gitfs / ".gitconfig").string());
  // SetUp activated Ada in the home's own configuration; this repeats it for the redirected file,
  // which is empty until then.
  ASSERT_EQ(answer_of(call(app, "update_profile", {{"profile", input("Ada", "ada@example.org")}}))["success"], true);
  const std::string config = read_file(gitfs / ".gitconfig");
  fill(gitfs);

  // Git writes the new content to a lock file beside the configuration and renames it when
  // complete, so running out of space leaves the original as it was.
  EXPECT_EQ(update_error(), "git config --global user.name failed");
  EXPECT_EQ(read_file(gitfs / ".gitconfig"), config);
  EXPECT_EQ(read_file(profiles_file()), stored_before);
}

}  // namespace
}  // namespace ostrel::testing
