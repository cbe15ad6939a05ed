// The start-up repair of the folder rules: whatever a save or an activation
// that was cut short left behind, after the next start every bound
// repository has its own profile's identity. The real git, real files, and
// processes killed at random moments.
#include "app/startup/folder_rules_repair.h"
#include "app/startup/setup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/git/activation.h"
#include "core/git/folder_rules.h"
#include "core/process/process_runner.h"
#include "core/store/profile_store.h"
#include "fakes.h"
#include "support/temp_home.h"

namespace ostrel::startup {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

// Each profile is bound to one folder holding kReposEach repositories (all
// repositories of a folder take their identity from the same rule).
constexpr int kProfiles = 6;
constexpr int kReposEach = 1;
constexpr int kKills = 100;

fs::path folder_of(const fs::path& home, int folder) { return home / "bound" / ("f" + std::to_string(folder)); }

// Version 1 hands every folder on to the next profile, so a save changes
// the owner of every bound repository.
std::vector<model::Profile> stored_list(const fs::path& home, int version) {
  std::vector<model::Profile> list;
  for (int i = 0; i < kProfiles; ++i) {
    model::Profile p;
    p.id = "p" + std::to_string(i);
    p.name = "Dev " + std::to_string(i);
    p.email = "dev" + std::to_string(i) + "@x.org";
    p.directories = std::vector<std::string>{folder_of(home, (i + version) % kProfiles).string()};
    list.push_back(p);
  }
  return list;
}

// What save_profiles does on its worker.
void save(const fs::path& home, int version) {
  std::vector<model::Profile> list = stored_list(home, version);
  if (store::write_profiles_file(list).ok()) (void)git::sync_folder_rules(list);
}

model::UpdateProfileInput global_identity() {
  model::UpdateProfileInput input;
  input.name = "Global";
  input.email = "global@x.org";
  input.editor = "vim";
  return input;
}

// The real git's standard output.
std::string git(const std::vector<std::string>& args) {
  process::RunResult run = process::run_process("git", args, process::RunMode::kRead);
  EXPECT_TRUE(run.ok()) << run.error();
  return run.ok() ? run.value().out : std::string();
}

void make_repositories(const fs::path& home) {
  for (int f = 0; f < kProfiles; ++f) {
    for (int r = 0; r < kReposEach; ++r) git({"init", "-q", (folder_of(home, f) / ("r" + std::to_string(r))).string()});
  }
}

// "name <email>" as git reports it inside `repo`.
std::string identity_in(const fs::path& repo) {
  std::string out = git({"-C", repo.string(), "config", "--get-regexp", "^user\\.(name|email)$"});
  std::string name, email;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    if (line.starts_with("user.name ")) name = line.substr(10);
    if (line.starts_with("user.email ")) email = line.substr(11);
  }
  return name + " <" + email + ">";
}

// The bound repositories whose identity is not their profile's in the
// stored list.
std::vector<std::string> strays() {
  Result<std::vector<model::Profile>> stored = store::load_profiles();
  if (!stored.ok()) return {"profiles.json: " + stored.error()};
  std::vector<std::future<std::vector<std::string>>> checks;
  for (const model::Profile& p : stored.value()) {
    checks.push_back(std::async(std::launch::async, [p] {
      std::vector<std::string> found;
      const std::string wanted = p.name + " <" + p.email + ">";
      for (const std::string& folder : *p.directories) {
        for (int r = 0; r < kReposEach; ++r) {
          fs::path repo = fs::path(folder) / ("r" + std::to_string(r));
          std::string got = identity_in(repo);
          if (got != wanted) found.push_back(repo.string() + ": " + got + " instead of " + wanted);
        }
      }
      return found;
    }));
  }
  std::vector<std::string> all;
  for (auto& check : checks) {
    std::vector<std::string> found = check.get();
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

// Runs `work` in a child process and waits for it; with `delay`, the child
// is killed after it. True when the child was killed before it ended. The
// git runs it started go on after it, as they would after the application
// died, and are waited for.
bool run_child(const std::function<void()>& work, std::optional<std::chrono::microseconds> delay) {
  pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  EXPECT_GT(child, 0);
  if (delay) {
    std::this_thread::sleep_for(*delay);
    kill(child, SIGKILL);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  // Orphaned git runs come to this process (a subreaper).
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  return WIFSIGNALED(status);
}

std::chrono::microseconds time_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(run_child(work, std::nullopt));
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

class FolderRulesRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    make_repositories(home.home());
    save(home.home(), 0);
    ASSERT_EQ(strays(), std::vector<std::string>{});
  }
  void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // The application's start, up to the end of the repair that it starts.
  void start_up() {
    testing::QuietPlatform platform;
    testing::RecordingWindow window;
    testing::RecordingShell shell;
    AppState state;
    setup_app(AppHandle{platform, state}, window, shell, {"/usr/bin/ostrel"}).get();
  }

  // Kills `work` kKills times at random moments, each time after `reset`,
  // and starts the application after every kill. Reports how often a
  // kill left some repository on a wrong identity before the repair.
  void kill_and_repair(const char* what, const std::function<void()>& reset, const std::function<void()>& work) {
    reset();
    std::chrono::microseconds longest{0};
    for (int i = 0; i < 3; ++i) {
      reset();
      longest = std::max(longest, time_of(work));
    }
    std::mt19937 random(4711);
    std::uniform_int_distribution<long> delay_us(0, longest.count());
    int kills = 0, broken = 0;
    size_t worst = 0;
    for (int round = 0; kills < kKills && round < 4 * kKills; ++round) {
      reset();
      const std::chrono::microseconds delay(delay_us(random));
      if (!run_child(work, delay)) {
        // The work now ends sooner than when it was timed (a machine that
        // was busy then): later kills come within the time it ended in.
        delay_us = std::uniform_int_distribution<long>(0, delay.count());
        continue;
      }
      ++kills;
      const size_t wrong = strays().size();
      if (wrong > 0) ++broken;
      worst = std::max(worst, wrong);
      start_up();
      ASSERT_EQ(strays(), std::vector<std::string>{}) << "after kill " << kills;
    }
    ASSERT_EQ(kills, kKills) << "the work ended before most kills";
    std::printf("%s: %d of %d kills left up to %zu of %d repositories on a wrong identity; none after the repair\n",
                what, broken, kills, worst, kProfiles * kReposEach);
  }

  TempHome home;
};

TEST_F(FolderRulesRepair, RulesLeftInFrontOfANewUserSectionAreMovedBehindIt) {
  git({"config", "--global", "user.name", "Global"});  // a [user] section behind the rules
  git({"config", "--global", "user.email", "global@x.org"});
  ASSERT_EQ(strays().size(), static_cast<size_t>(kProfiles * kReposEach));
  start_up();
  EXPECT_EQ(strays(), std::vector<std::string>{});
}

TEST_F(FolderRulesRepair, AStoredListWhoseSyncNeverRanIsSynced) {
  ASSERT_TRUE(store::write_profiles_file(stored_list(home.home(), 1)).ok());
  ASSERT_FALSE(strays().empty());
  start_up();
  EXPECT_EQ(strays(), std::vector<std::string>{});
}

TEST_F(FolderRulesRepair, RulesTheStoredListNoLongerHasAreCleared) {
  // A global identity in front of the rules, where they win over it.
  testing::write_file(home.git_config(),
                      "[user]\n\tname = Global\n\temail = global@x.org\n" + testing::read_file(home.git_config()));
  // A save that stored a list without folders and was killed before its sync.
  std::vector<model::Profile> unbound = stored_list(home.home(), 0);
  for (model::Profile& p : unbound) p.directories.reset();
  ASSERT_TRUE(store::write_profiles_file(unbound).ok());
  const fs::path repo = folder_of(home.home(), 0) / "r0";
  ASSERT_EQ(testing::commit_author(repo), "Dev 0 <dev0@x.org>");
  start_up();
  EXPECT_EQ(testing::commit_author(repo), "Global <global@x.org>");
  EXPECT_FALSE(fs::exists(home.data_dir() / "includes"));
}

TEST_F(FolderRulesRepair, SavesKilledAtRandomMoments) {
  // Each save moves every folder on: version 0 binds "p0" to "f0".
  int version = 0;
  auto stored_version = [&] {
    Result<std::vector<model::Profile>> stored = store::load_profiles();
    version = stored.ok() && stored.value().front().directories->front() == folder_of(home.home(), 0).string() ? 0 : 1;
  };
  kill_and_repair("save", stored_version, [&] { save(home.home(), 1 - version); });
}

TEST_F(FolderRulesRepair, FirstActivationsKilledAtRandomMoments) {
  // The first activation adds the [user] section behind the rules; its sync
  // then moves the rules behind it.
  const std::string before = testing::read_file(home.git_config());
  kill_and_repair(
      "first activation", [&] { testing::write_file(home.git_config(), before); },
      [] { (void)git::activate_profile(global_identity(), store::load_profiles_if_readable, process::system_process_runner()); });
}

}  // namespace
}  // namespace ostrel::startup
