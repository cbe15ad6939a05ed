/*
 * Runs profile activation with real git in a temporary home and checks what git itself then
 * reports. Activation writes the global identity and brings the folder rules, which give
 * repositories under bound folders their own identity, in line with the stored profiles. So the
 * tests store profiles first, activate one, and then ask for the identity inside and outside a
 * bound folder. A successful result may still carry a text: nullopt means no warning, a text is a
 * warning.
 */
#include "core/git/activation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "core/git/config_entries.h"
#include "core/git/folder_rules.h"
#include "core/git/live_identity.h"
#include "core/store/profile_store.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;
using testing::git;
using testing::profile;
using testing::repo_email;
using testing::TempHome;

process::ProcessRunner& system_runner() { return process::system_process_runner(); }

// git ends its output with a newline, which has to go before comparing with a plain value.
std::string trimmed_line(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Collects the includeIf entries of the global file and the name and content of each include file
// in one text. It serves only to compare the state before and after a step.
std::string folder_rules_and_includes(const TempHome& home) {
  std::string state = git({"config", "--global", "--get-regexp", "^includeif\\."});
  const fs::path includes = home.data_dir() / "includes";
  if (fs::exists(includes)) {
    for (const auto& entry : fs::directory_iterator(includes)) {
      state += entry.path().filename().string() + ":\n" + testing::read_file(entry.path());
    }
  }
  return state;
}

// Changes the working folder for its lifetime.
class ScopedWorkingFolder {
 public:
  // old_ is filled in the initializer list, before the body changes the folder; the other way
  // round it would remember the new one.
  explicit ScopedWorkingFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~ScopedWorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(ActivateProfile, ABoundProfileWhoseKeyFileIsGoneKeepsItsFolders) {
  TempHome home;
  const fs::path key = home.home() / ".ssh" / "work_key";
  testing::make_file(key);
  model::Profile work = profile("work", "Work", "me@corp.example");
  work.ssh_key = "~/.ssh/work_key";
  work.directories = std::vector<std::string>{"~/work"};
  const model::Profile personal = profile("home", "Home", "me@home.example");
  ASSERT_TRUE(store::write_profiles_file({work, personal}).ok());
  Result<std::optional<std::string>> first = activate_profile(update_input_from_profile(work), store::load_profiles_if_readable, system_runner());
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), std::nullopt);
  const fs::path repo = home.home() / "work" / "repo";
  // Makes sure the rule works before the key is moved, or the checks below would prove nothing.
  ASSERT_EQ(repo_email(repo), "me@corp.example");
  const std::string before = folder_rules_and_includes(home);

  // The stored profile still names the key file, but the file is no longer there.
  fs::rename(key, key.string() + ".moved");
  Result<std::optional<std::string>> activated = activate_profile(update_input_from_profile(personal), store::load_profiles_if_readable, system_runner());
  ASSERT_TRUE(activated.ok()) << activated.error();
  // The activation succeeds all the same and reports the folder rule problem as a warning. The
  // global identity changes, while the bound repository keeps its rule and include file as they
  // were.
  EXPECT_EQ(activated.value(), "Folder rules: SSH key file does not exist");
  EXPECT_EQ(trimmed_line(git({"config", "--global", "user.email"})), "me@home.example");
  EXPECT_EQ(repo_email(repo), "me@corp.example");
  EXPECT_EQ(folder_rules_and_includes(home), before);
}

TEST(ActivateProfile, ValuesAnIncludedFileOverridesAreNamedWithTheFile) {
  TempHome home;
  const fs::path local = home.home() / ".gitconfig.local";
  // git lets the last value win. The include stands after the user section, so the name and email
  // of the included file beat those written above it.
  testing::write_file(home.git_config(), "[user]\n\tname = Old\n[include]\n\tpath = ~/.gitconfig.local\n");
  testing::write_file(local, "[user]\n\tname = Local\n\temail = local@example.org\n[core]\n\teditor = nano\n");

  model::UpdateProfileInput work;
  work.name = "Work";
  work.email = "me@corp.example";
  // The included file does not set autocrlf, so this value takes effect and is missing from the
  // warning.
  work.autocrlf = "input";
  Result<std::optional<std::string>> activated = activate_profile(work, store::load_profiles_if_readable, system_runner());
  ASSERT_TRUE(activated.ok()) << activated.error();
  // core.editor was unset by the activation, and the included file sets it.
  EXPECT_EQ(activated.value(), "user.name is overridden by " + local.string() + " \xC2\xB7 user.email is overridden by " +
                                   local.string() + " \xC2\xB7 core.editor is overridden by " + local.string());

  // What Git uses is what the live identity shows.
  model::ActiveProfileAnswer live = read_live_git_config();
  EXPECT_EQ(live.name, "Local");
  EXPECT_EQ(live.email, "local@example.org");
  EXPECT_EQ(live.autocrlf, "input");

  // Values the global file itself decides give no warning.
  testing::write_file(home.git_config(), "[include]\n\tpath = ~/.gitconfig.local\n");
  // Set this time, because an unset editor would let nano through from the included file and bring
  // back a warning. The include now comes first in the file, so what the activation writes after
  // it wins.
  work.editor = "vim";
  activated = activate_profile(work, store::load_profiles_if_readable, system_runner());
  ASSERT_TRUE(activated.ok()) << activated.error();
  EXPECT_EQ(activated.value(), std::nullopt);
}

// Runs every command for real and logs it as GitStandIn does.
class PassingRunner final : public process::ProcessRunner {
 public:
  // Puts each argument in brackets, so that arguments with spaces stay distinct and the lines can
  // be compared with those of GitStandIn.
  process::RunResult run(const process::ProcessRequest& request) override {
    std::string line;
    for (const std::string& arg : request.args) line += "[" + arg + "]";
    calls.push_back(std::move(line));
    return system_runner().run(request);
  }
  std::vector<std::string> calls;
};

TEST(ActivateProfile, EveryRunGoesThroughTheGivenRunner) {
  TempHome home;
  model::Profile work = profile("work", "Work", "me@corp.example");
  work.directories = std::vector<std::string>{"~/work"};
  ASSERT_TRUE(store::write_profiles_file({work}).ok());
  testing::GitStandIn every_git_run;
  PassingRunner runner;
  Result<std::optional<std::string>> activated = activate_profile(update_input_from_profile(work), store::load_profiles_if_readable, runner);
  ASSERT_TRUE(activated.ok()) << activated.error();
  EXPECT_EQ(activated.value(), std::nullopt);
  // A git run started past the given runner would appear only in the second list. The comparison
  // comes before the test starts git itself further down.
  EXPECT_EQ(runner.calls, every_git_run.calls());
  // Past the include file's runs: the keys and the rule as one change (one
  // listing, one check of the draft), then the listing that finds values an
  // included file overrides.
  std::vector<std::string> global_runs;
  for (const std::string& call : runner.calls) {
    // Runs on an include file name its path, which contains /includes/. What remains concerns the
    // global file.
    if (call.find("/includes/") == std::string::npos) global_runs.push_back(call);
  }
  const std::string listing = "[config][--global][--includes][--show-origin][--null][--list]";
  ASSERT_EQ(global_runs.size(), 3u) << ::testing::PrintToString(global_runs);
  EXPECT_EQ(global_runs[0], listing);
  // The path of the draft is not known here, so only the arguments around it are compared.
  EXPECT_TRUE(global_runs[1].starts_with("[config][--file][") && global_runs[1].ends_with("][--null][--list]"))
      << global_runs[1];
  EXPECT_EQ(global_runs[2], listing);
  EXPECT_EQ(trimmed_line(git({"config", "--global", "user.email"})), "me@corp.example");
  EXPECT_EQ(repo_email(home.home() / "work" / "r"), "me@corp.example");
}

// git refuses a second writer of the global file while the first holds its
// lock: a save from the window and an activation from the tray at the same
// moment must both get through.
TEST(ActivateProfile, WritesOfTheGlobalConfigurationAtOnceAllSucceed) {
  TempHome home;
  model::Profile bound_one = profile("w", "W", "w@x.org");
  bound_one.directories = std::vector<std::string>{"~/work"};
  ASSERT_TRUE(store::write_profiles_file({bound_one, profile("h", "H", "h@x.org")}).ok());
  // The two inputs differ in all fields but the signing mode, so alternating between them gives
  // each activation something to write.
  model::UpdateProfileInput inputs[2];
  for (int i = 0; i < 2; ++i) {
    inputs[i].name = "Person " + std::to_string(i);
    inputs[i].email = "p" + std::to_string(i) + "@x.org";
    inputs[i].editor = i == 0 ? "vim" : "code";
    inputs[i].default_branch = i == 0 ? "main" : "trunk";
    inputs[i].push_default = i == 0 ? "simple" : "current";
    inputs[i].color_ui = i == 0 ? "auto" : "always";
    inputs[i].signing_mode = "off";
  }
  model::Profile moved = bound_one;
  // Alternating between one and two folders makes the saves ask for a rule to be added and removed
  // again.
  moved.directories = std::vector<std::string>{"~/work", "~/more"};

  std::mutex mutex;
  std::vector<std::string> failures;
  // Both threads report here, so the list is locked. It is checked only after both have been
  // joined.
  auto record = [&](std::string text) {
    std::lock_guard<std::mutex> lock(mutex);
    failures.push_back(std::move(text));
  };
  // An even number, so the last round is i = 39 and 39 % 2 = 1: the activations end with Person 1
  // and the saves with the single folder ~/work.
  constexpr int kRounds = 40;
  std::thread activations([&] {
    for (int i = 0; i < kRounds; ++i) {
      Result<std::optional<std::string>> activated = activate_profile(inputs[i % 2], store::load_profiles_if_readable, system_runner());
      // A warning counts as a failure too, since nothing in this setup should override a value.
      if (!activated.ok()) record("activation: " + activated.error());
      else if (activated.value()) record("activation: " + *activated.value());
    }
  });
  std::thread saves([&] {
    for (int i = 0; i < kRounds; ++i) {
      Status synced = sync_folder_rules({i % 2 == 0 ? moved : bound_one});
      if (!synced.ok()) record("save: " + synced.error());
    }
  });
  activations.join();
  saves.join();
  EXPECT_EQ(failures, std::vector<std::string>{});
  // The bound folder must still give its own author after all rounds, and a repository outside it
  // the identity activated last.
  EXPECT_EQ(testing::commit_author(home.home() / "work" / "r"), "W <w@x.org>");
  EXPECT_EQ(testing::commit_author(home.home() / "r"), "Person 1 <p1@x.org>");
}

TEST(ReadLiveGitConfig, ShowsTheGlobalIdentityFromInsideABoundRepository) {
  TempHome home;
  model::Profile work = profile("work", "Work", "me@corp.example");
  work.directories = std::vector<std::string>{"~/work"};
  ASSERT_TRUE(store::write_profiles_file({work, profile("home", "Home", "me@home.example")}).ok());
  ASSERT_TRUE(activate_profile(update_input_from_profile(profile("home", "Home", "me@home.example")), store::load_profiles_if_readable, system_runner()).ok());
  const fs::path repo = home.home() / "work" / "repo";
  ASSERT_EQ(repo_email(repo), "me@corp.example");

  // Declared after home and therefore destroyed before it, so the process leaves the temporary
  // folder first.
  ScopedWorkingFolder inside(repo);
  // Plain git would answer with the bound email in this folder. The live identity must not depend
  // on where the program was started.
  EXPECT_EQ(read_live_git_config().email, "me@home.example");
}

}  // namespace
}  // namespace ostrel::git
