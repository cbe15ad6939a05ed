// An application killed at random moments while it activates profiles must
// never leave a bound repository without its profile's identity: not the
// global one, not a name of one state with an e-mail address of another.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "core/git/activation.h"
#include "core/store/profile_store.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;
using testing::git;

// Each profile is bound to one folder holding kReposEach repositories.
constexpr int kProfiles = 10;
constexpr int kReposEach = 10;
constexpr int kKills = 100;

std::string name_of(int profile, int version) {
  return "Dev " + std::to_string(profile) + (version == 0 ? "" : " (v2)");
}

std::string email_of(int profile, int version) {
  return "dev" + std::to_string(profile) + (version == 0 ? "" : ".v2") + "@x.org";
}

fs::path folder_of(const fs::path& home, int profile) { return home / "bound" / ("p" + std::to_string(profile)); }

fs::path repo_of(const fs::path& home, int profile, int repo) {
  return folder_of(home, profile) / ("r" + std::to_string(repo));
}

// Version 1 changes every identity and binds one more folder per profile,
// so each switch rewrites every include file and adds or removes rules.
std::vector<model::Profile> stored_list(const fs::path& home, int version) {
  std::vector<model::Profile> list;
  model::Profile global;
  global.id = "global";
  global.name = "Global";
  global.email = "global@x.org";
  list.push_back(global);
  for (int i = 0; i < kProfiles; ++i) {
    model::Profile p;
    p.id = "p" + std::to_string(i);
    p.name = name_of(i, version);
    p.email = email_of(i, version);
    p.editor = "nano";
    std::vector<std::string> folders = {folder_of(home, i).string()};
    if (version == 1) folders.push_back((home / "extra" / p.id).string());
    p.directories = folders;
    list.push_back(p);
  }
  return list;
}

// What the application does when the user edits the list and then activates:
// the identity and the rules of the stored list as one change. The global
// editor of version 0 brings back a [core] section, which must not come to
// stand behind the rules.
void save_and_activate(const fs::path& home, int version) {
  (void)store::write_profiles_file(stored_list(home, version));
  model::UpdateProfileInput global;
  global.name = version == 0 ? "Global A" : "Global B";
  global.email = version == 0 ? "a@global.org" : "b@global.org";
  global.editor = version == 0 ? "vim" : "";
  (void)activate_profile(global, store::load_profiles_if_readable, process::system_process_runner());
}

std::string config_value(const fs::path& repo, const std::string& key) {
  std::string value = git({"-C", repo.string(), "config", key});
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// The repositories whose identity is not one whole version of their profile.
std::vector<std::string> strays(const fs::path& home) {
  std::vector<std::future<std::vector<std::string>>> checks;
  for (int i = 0; i < kProfiles; ++i) {
    checks.push_back(std::async(std::launch::async, [&home, i] {
      std::vector<std::string> found;
      for (int j = 0; j < kReposEach; ++j) {
        fs::path repo = repo_of(home, i, j);
        std::string name = config_value(repo, "user.name");
        std::string email = config_value(repo, "user.email");
        bool whole = (name == name_of(i, 0) && email == email_of(i, 0)) ||
                     (name == name_of(i, 1) && email == email_of(i, 1));
        if (!whole) found.push_back(repo.string() + ": " + name + " <" + email + ">");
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

TEST(FolderRulesKill, BoundRepositoriesKeepTheirIdentityWhenTheAppIsKilled) {
  testing::TempHome home;
  for (int i = 0; i < kProfiles; ++i) {
    for (int j = 0; j < kReposEach; ++j) git({"init", "-q", repo_of(home.home(), i, j).string()});
  }
  save_and_activate(home.home(), 0);
  // Each switch timed, so that the kills fall anywhere in either.
  std::chrono::microseconds longest{0};
  for (int version : {1, 0}) {
    auto start = std::chrono::steady_clock::now();
    save_and_activate(home.home(), version);
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    longest = std::max(longest, took);
  }
  ASSERT_EQ(strays(home.home()), std::vector<std::string>{});

  std::mt19937 random(4711);
  std::uniform_int_distribution<long> delay_us(0, longest.count());
  for (int round = 0; round < kKills; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int version = round % 2;; version = 1 - version) save_and_activate(home.home(), version);
    }
    usleep(static_cast<useconds_t>(delay_us(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, status " << status;
    ASSERT_EQ(strays(home.home()), std::vector<std::string>{}) << "after kill " << round;
  }
}

}  // namespace
}  // namespace ostrel::git
