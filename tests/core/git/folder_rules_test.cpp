#include "core/git/folder_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "git_fixture.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::git;
using testing::GitStandIn;
using testing::TempHome;
using Lines = std::vector<std::string>;

Profile bound(std::string id, std::string email, std::vector<std::string> folders) {
  Profile p;
  p.id = std::move(id);
  p.name = "Name of " + p.id;
  p.email = std::move(email);
  p.directories = std::move(folders);
  return p;
}

// The e-mail address a new repository at `repo` sees.
std::string repo_email(const fs::path& repo) {
  fs::create_directories(repo);
  git({"init", "-q", repo.string()});
  std::string email = git({"-C", repo.string(), "config", "user.email"});
  if (!email.empty() && email.back() == '\n') email.pop_back();
  return email;
}

// The folder rules as "key=value" lines, in listed order.
Lines folder_rules() {
  Lines lines;
  for (const std::string& line : testing::global_config_lines()) {
    if (line.starts_with("includeif.")) lines.push_back(line);
  }
  return lines;
}

Lines files_in(const fs::path& folder) {
  Lines names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SyncFolderRules, RepositoriesUnderABoundFolderTakeItsIdentity) {
  TempHome home;
  git({"config", "--global", "user.email", "global@example.org"});
  fs::path mine = home.home() / "mine.gitconfig";
  git({"config", "--global", "includeIf.gitdir:/elsewhere/.path", mine.string()});
  fs::path work = home.home() / "Work";
  fs::path oss = home.home() / "oss";

  std::vector<Profile> profiles = {bound("work", "work@example.org", {work.string() + "/"}),
                                   bound("oss", "oss@example.org", {"~/oss"}), bound("plain", "p@x.org", {})};
  profiles[0].editor = "code";
  ASSERT_EQ(sync_folder_rules(profiles), std::nullopt);
  // Twice: every sync rebuilds the same state.
  ASSERT_EQ(sync_folder_rules(profiles), std::nullopt);

  EXPECT_EQ(repo_email(work / "api"), "work@example.org");
  EXPECT_EQ(repo_email(home.home() / "WORK" / "case"), "work@example.org");
  EXPECT_EQ(repo_email(oss / "lib"), "oss@example.org");
  EXPECT_EQ(repo_email(home.home() / "Workshop"), "global@example.org");
  EXPECT_EQ(repo_email(home.home() / "other"), "global@example.org");

  const fs::path includes = home.data_dir() / "includes";
  EXPECT_EQ(folder_rules(), (Lines{
                                "includeif.gitdir/i:" + work.string() + "/.path=" + (includes / "work.gitconfig").string(),
                                "includeif.gitdir/i:~/oss/.path=" + (includes / "oss.gitconfig").string(),
                                "includeif.gitdir:/elsewhere/.path=" + mine.string(),
                            }));
  EXPECT_EQ(files_in(includes), (Lines{"oss.gitconfig", "work.gitconfig"}));
  EXPECT_EQ(git({"config", "--file", (includes / "work.gitconfig").string(), "--list"}),
            "user.name=Name of work\nuser.email=work@example.org\ncore.editor=code --wait\ncore.sshcommand=ssh\n");
}

TEST(SyncFolderRules, WithoutFoldersRunsNoGitAndCleansUpLeftovers) {
  TempHome home;
  GitStandIn recorder;
  std::vector<Profile> none = {bound("a", "a@x.org", {})};
  EXPECT_EQ(sync_folder_rules(none), std::nullopt);
  EXPECT_EQ(recorder.calls(), Lines{});
  EXPECT_FALSE(fs::exists(home.data_dir() / "includes"));

  ASSERT_EQ(sync_folder_rules({bound("a", "a@x.org", {"/srv/a"})}), std::nullopt);
  git({"config", "--global", "includeIf.gitdir:/mine/.path", "/home/mine.gitconfig"});
  testing::write_file(home.data_dir() / "includes" / "stray.txt", "x");
  EXPECT_EQ(sync_folder_rules(none), std::nullopt);
  EXPECT_EQ(folder_rules(), (Lines{"includeif.gitdir:/mine/.path=/home/mine.gitconfig"}));
  EXPECT_FALSE(fs::exists(home.data_dir() / "includes"));
}

TEST(SyncFolderRules, CollidingIdsKeepSeparateIdentities) {
  TempHome home;
  fs::path first = home.home() / "first";
  fs::path second = home.home() / "second";
  ASSERT_EQ(sync_folder_rules({bound("a.b", "dot@x.org", {first.string()}),
                               bound("a_b", "underscore@x.org", {second.string()})}),
            std::nullopt);
  EXPECT_EQ(repo_email(first / "r"), "dot@x.org");
  EXPECT_EQ(repo_email(second / "r"), "underscore@x.org");
  EXPECT_EQ(files_in(home.data_dir() / "includes"), (Lines{"a_b-2.gitconfig", "a_b.gitconfig"}));
}

TEST(SyncFolderRules, ProblemsBecomeWarningsAndOtherProfilesStillSync) {
  TempHome home;
  fs::path good = home.home() / "good";
  Profile broken = bound("broken", "b@x.org", {"/srv/broken"});
  broken.ssh_key = "~/.ssh/gone";
  Profile mixed = bound("mixed", "m@x.org", {"relative/dir", good.string(), "C:\\Work\\Repos\\"});
  std::optional<std::string> result = sync_folder_rules({broken, mixed});
  EXPECT_EQ(result, "SSH key file does not exist \xC2\xB7 Folder path must be absolute: relative/dir");
  const fs::path includes = home.data_dir() / "includes";
  EXPECT_EQ(files_in(includes), (Lines{"mixed.gitconfig"}));
  EXPECT_EQ(folder_rules(), (Lines{
                                "includeif.gitdir/i:" + good.string() + "/.path=" + (includes / "mixed.gitconfig").string(),
                                "includeif.gitdir/i:C:/Work/Repos/.path=" + (includes / "mixed.gitconfig").string(),
                            }));
  EXPECT_EQ(repo_email(good / "r"), "m@x.org");
}

TEST(SyncFolderRules, GitFailuresBecomeWarnings) {
  TempHome home;
  {
    GitStandIn failing("user.email");  // fails writing the include file's entry
    EXPECT_EQ(sync_folder_rules({bound("w", "w@x.org", {"/srv/w"})}), "Could not write user.email for \"Name of w\"");
    EXPECT_EQ(files_in(home.data_dir() / "includes"), Lines{});
    EXPECT_EQ(folder_rules(), Lines{});
  }
  {
    GitStandIn failing("--add");
    EXPECT_EQ(sync_folder_rules({bound("w", "w@x.org", {"/srv/w"})}),
              "Could not add folder rule includeIf.gitdir/i:/srv/w/.path");
  }
  ASSERT_EQ(sync_folder_rules({bound("w", "w@x.org", {"/srv/w"})}), std::nullopt);
  {
    GitStandIn failing("--unset-all");
    EXPECT_EQ(sync_folder_rules({bound("w", "w@x.org", {"/srv/w2"})}),
              "Could not remove folder rule includeif.gitdir/i:/srv/w/.path");
  }
  testing::NoGitOnPath no_git;
  EXPECT_EQ(sync_folder_rules({bound("w", "w@x.org", {"/srv/w"})}), "Failed to run git: No such file or directory");
}

TEST(SyncFolderRules, ConcurrentSyncsLeaveOneConsistentState) {
  TempHome home;
  const fs::path includes = home.data_dir() / "includes";
  std::vector<Profile> a = {bound("a1", "a1@x.org", {"/srv/a1"}), bound("a2", "a2@x.org", {"/srv/a2"})};
  std::vector<Profile> b = {bound("b1", "b1@x.org", {"/srv/b1", "/srv/b2"})};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round) sync_folder_rules(i % 2 == 0 ? a : b);
    });
  }
  for (std::thread& t : threads) t.join();

  Lines rules = folder_rules();
  Lines expect_a = {"includeif.gitdir/i:/srv/a1/.path=" + (includes / "a1.gitconfig").string(),
                    "includeif.gitdir/i:/srv/a2/.path=" + (includes / "a2.gitconfig").string()};
  Lines expect_b = {"includeif.gitdir/i:/srv/b1/.path=" + (includes / "b1.gitconfig").string(),
                    "includeif.gitdir/i:/srv/b2/.path=" + (includes / "b1.gitconfig").string()};
  if (rules == expect_a) {
    EXPECT_EQ(files_in(includes), (Lines{"a1.gitconfig", "a2.gitconfig"}));
  } else {
    EXPECT_EQ(rules, expect_b);
    EXPECT_EQ(files_in(includes), (Lines{"b1.gitconfig"}));
  }
}

TEST(SyncFolderRulesFromStore, SyncsStoredProfilesAndIgnoresAnUnreadableStore) {
  TempHome home;
  fs::create_directories(home.data_dir());
  testing::write_file(home.data_dir() / "profiles.json", "[{\"id\": broken");
  ::testing::internal::CaptureStderr();
  sync_folder_rules_from_store();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(folder_rules(), Lines{});

  fs::path work = home.home() / "work";
  testing::write_file(home.data_dir() / "profiles.json",
                      "[{\"id\": \"w\", \"name\": \"W\", \"email\": \"w@x.org\", \"directories\": [\"" + work.string() +
                          "\", \"relative\"]}]");
  ::testing::internal::CaptureStderr();
  sync_folder_rules_from_store();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Folder rules warning: Folder path must be absolute: relative\n");
  EXPECT_EQ(repo_email(work / "r"), "w@x.org");

  // A store without folders leaves the rules for the next save of the profiles.
  testing::write_file(home.data_dir() / "profiles.json", "[{\"id\": \"w\", \"name\": \"W\", \"email\": \"w@x.org\"}]");
  sync_folder_rules_from_store();
  EXPECT_EQ(repo_email(work / "r2"), "w@x.org");
  EXPECT_EQ(files_in(home.data_dir() / "includes"), (Lines{"w.gitconfig"}));
}

}  // namespace
}  // namespace ostrel
