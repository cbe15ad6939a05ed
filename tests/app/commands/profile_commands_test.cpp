// The profile commands against the real git in a temporary home.

#include <gtest/gtest.h>

#include <functional>

#include "app/commands/recording_platform.h"
#include "support/temp_home.h"

namespace ostrel::commands {
namespace {

using namespace ostrel::testing;
using nlohmann::json;
namespace fs = std::filesystem;

// Logs every call, can hold an activation's first run (its listing of the
// global file) until released, and can fail the check of a draft of the
// global file; everything else goes to the real git.
constexpr const char* kGitStandIn = R"(#!/bin/sh
printf '%s\n' "$*" >> "$HOME/git-calls"
if [ -e "$HOME/gate" ] && [ "$1 $2 $3 $4" = "config --global --includes --show-origin" ]; then
  touch "$HOME/gate-entered"
  while [ -e "$HOME/gate" ]; do sleep 0.01; done
fi
case "$1 $2 $3" in
  "config --file "*ostrel-gitconfig-*) if [ -e "$HOME/fail-write" ]; then echo "cannot write" >&2; exit 1; fi;;
esac
exec /usr/bin/git "$@"
)";

struct ProfileTest : ::testing::Test {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  AppHandle app{platform, state};
  ScopedEnv path{"PATH", (home.home() / "bin").string() + ":/usr/bin:/bin"};

  void SetUp() override { write_script(home.home() / "bin", "git", kGitStandIn); }

  fs::path profiles_file() { return home.data_dir() / "profiles.json"; }
  std::string git_get(const std::string& key) {
    return shell_output("/usr/bin/git config --global --get " + key);
  }
  size_t git_calls() {
    std::string calls = read_file(home.home() / "git-calls");
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), '\n'));
  }
  static json profile(const std::string& id, const std::string& name, const std::string& email) {
    return {{"id", id}, {"name", name}, {"email", email}};
  }
  static void wait_for(const fs::path& p) {
    for (int i = 0; i < 3000 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(p)) << p;
  }
};

TEST_F(ProfileTest, ListRoundTrip) {
  EXPECT_EQ(outcome_json(call(app, "get_profiles")), "[]");

  json list = json::array({profile("a", "Ada", "ada@example.org"),
                           {{"id", "b"}, {"name", " Bo "}, {"email", "bo@example.org"}, {"pullRebase", false},
                            {"description", ""}, {"directories", json::array()}}});
  CommandOutcome saved = call(app, "save_profiles", {{"profiles", list}});
  ASSERT_TRUE(saved.ok()) << outcome_json(saved);
  EXPECT_EQ(outcome_json(saved), "null");
  EXPECT_EQ(outcome_json(call(app, "get_profiles")),
            R"([{"id":"a","name":"Ada","email":"ada@example.org"},)"
            R"({"id":"b","name":" Bo ","email":"bo@example.org","description":"","pullRebase":false,"directories":[]}])");
  EXPECT_EQ(platform.entries(), std::vector<std::string>{"refresh_tray"});

  CommandOutcome empty = call(app, "save_profiles", {{"profiles", json::array()}});
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(read_file(profiles_file()), "[]");
}

TEST_F(ProfileTest, SaveRefusalsLeaveTheFileAlone) {
  ASSERT_TRUE(call(app, "save_profiles", {{"profiles", json::array({profile("a", "Ada", "ada@example.org")})}}).ok());
  const std::string before = read_file(profiles_file());
  platform.log.clear();

  const std::vector<std::pair<json, std::string>> cases = {
      {json::object(), "command save_profiles missing required key profiles"},
      {{{"profiles", "x"}}, "invalid args `profiles` for command `save_profiles`: invalid type: string \"x\", expected a sequence"},
      {{{"profiles", json::array({nullptr})}},
       "invalid args `profiles` for command `save_profiles`: invalid type: null, expected struct Profile"},
      {{{"profiles", json::array({profile("a", "Ada", "ada@example.org"), profile("b", "Bo", "")})}}, ""},
  };
  for (const auto& [args, refusal] : cases) {
    CommandOutcome outcome = call(app, "save_profiles", args);
    ASSERT_FALSE(outcome.ok()) << args.dump();
    if (!refusal.empty()) {
      EXPECT_EQ(refusal_of(outcome), refusal);
    }
    EXPECT_FALSE(refusal_of(outcome).empty());
    EXPECT_EQ(read_file(profiles_file()), before);
  }
  EXPECT_TRUE(platform.entries().empty());  // no toast, no tray rebuild
}

TEST_F(ProfileTest, FolderRuleWarningIsToastedBeforeTheTrayRebuild) {
  fs::path work = home.home() / "work";
  fs::create_directories(work);
  write_file(home.home() / "fail-write", "");
  json p = profile("w", "Wendy", "wendy@example.org");
  p["directories"] = json::array({work.string()});
  CommandOutcome outcome = call(app, "save_profiles", {{"profiles", json::array({p})}});
  ASSERT_TRUE(outcome.ok()) << outcome_json(outcome);
  auto log = platform.entries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].starts_with("event:tray-toast:\"Folder rules: ")) << log[0];
  EXPECT_EQ(log[1], "refresh_tray");
  EXPECT_TRUE(fs::exists(profiles_file()));
}

TEST_F(ProfileTest, ActivationAndLiveIdentity) {
  json list = json::array({profile("a", "Ada", "ada@example.org"), profile("b", "Bo", "bo@example.org")});
  ASSERT_TRUE(call(app, "save_profiles", {{"profiles", list}}).ok());
  platform.log.clear();

  CommandOutcome outcome = call(app, "update_profile", {{"profile", {{"name", "Bo"}, {"email", "bo@example.org"}}}});
  EXPECT_EQ(outcome_json(outcome), R"({"success":true})");
  EXPECT_EQ(git_get("user.name"), "Bo\n");
  EXPECT_EQ(platform.entries(), std::vector<std::string>{"refresh_tray"});
  EXPECT_FALSE(state.is_busy());

  json live = answer_of(call(app, "get_active_profile"));
  EXPECT_EQ(live["name"], "Bo");
  EXPECT_EQ(live["email"], "bo@example.org");
  EXPECT_EQ(live["matchedProfileId"], "b");
  EXPECT_FALSE(live.contains("processingInProgress"));

  // An unreadable store still gives the live values, unmatched.
  write_file(profiles_file(), "{broken");
  live = answer_of(call(app, "get_active_profile"));
  EXPECT_EQ(live["name"], "Bo");
  EXPECT_EQ(live["matchedProfileId"], nullptr);
  EXPECT_FALSE(live.contains("error"));
  EXPECT_TRUE(outcome_json(call(app, "get_profiles")).starts_with("\"Failed to parse profiles: "));
}

TEST_F(ProfileTest, ActivationAnswerCarriesWhatGitWillNotUse) {
  const fs::path key = home.home() / ".ssh" / "work_key";
  fs::create_directories(key.parent_path());
  write_file(key, "key");
  json work = profile("w", "Work", "me@corp.example");
  work["sshKey"] = "~/.ssh/work_key";
  work["directories"] = json::array({"~/work"});
  ASSERT_TRUE(call(app, "save_profiles", {{"profiles", json::array({work, profile("h", "Home", "me@home.example")})}}).ok());
  const json home_input = {{"name", "Home"}, {"email", "me@home.example"}};

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string warning;
  };
  const fs::path local = home.home() / ".gitconfig.local";
  const Case cases[] = {
      {"a bound profile's key file is gone", [&] { fs::remove(key); }, "Folder rules: SSH key file does not exist"},
      {"an included file sets the e-mail address",
       [&] {
         write_file(key, "key");
         write_file(local, "[user]\n\temail = local@example.org\n");
         shell_output("/usr/bin/git config --global --add include.path " + local.string());
       },
       "user.email is overridden by " + local.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    platform.log.clear();
    CommandOutcome outcome = call(app, "update_profile", {{"profile", home_input}});
    EXPECT_EQ(answer_of(outcome), json({{"success", true}, {"warning", c.warning}}));
    EXPECT_EQ(platform.entries(), std::vector<std::string>{"refresh_tray"});
  }
}

TEST_F(ProfileTest, FailedActivationFreesTheFlagAndSkipsTheTray) {
  CommandOutcome outcome = call(app, "update_profile", {{"profile", {{"name", "  "}, {"email", "x@example.org"}}}});
  json answer = answer_of(outcome);
  EXPECT_EQ(answer["success"], false);
  EXPECT_FALSE(answer["error"].get<std::string>().empty());
  EXPECT_FALSE(answer.contains("warning"));
  EXPECT_FALSE(state.is_busy());
  EXPECT_TRUE(platform.entries().empty());

  outcome = call(app, "update_profile", {{"profile", {{"name", "Cy"}, {"email", "cy@example.org"}}}});
  EXPECT_EQ(outcome_json(outcome), R"({"success":true})");

  // Argument refusals never touch the flag.
  state.busy = true;
  EXPECT_EQ(refusal_of(call(app, "update_profile", {{"profile", 7}})),
            "invalid args `profile` for command `update_profile`: invalid type: integer `7`, expected struct UpdateProfileInput");
  EXPECT_EQ(refusal_of(call(app, "update_profile", {{"profile", {{"email", "x@example.org"}}}})),
            "invalid args `profile` for command `update_profile`: missing field `name`");
  EXPECT_TRUE(state.is_busy());
}

TEST_F(ProfileTest, BusyWhileAnActivationRuns) {
  ASSERT_TRUE(call(app, "save_profiles", {{"profiles", json::array({profile("a", "Ada", "ada@example.org")})}}).ok());
  write_file(home.home() / "gate", "");

  std::promise<CommandOutcome> first;
  ASSERT_TRUE(dispatch_command("update_profile", {{"profile", {{"name", "Ada"}, {"email", "ada@example.org"}}}}, app,
                               [&](CommandOutcome o) { first.set_value(std::move(o)); }));
  wait_for(home.home() / "gate-entered");
  ASSERT_TRUE(state.is_busy());
  const size_t calls_before = git_calls();

  EXPECT_EQ(outcome_json(call(app, "update_profile", {{"profile", {{"name", "Bo"}, {"email", "bo@example.org"}}}})),
            R"({"success":false,"error":"Another operation is in progress"})");
  EXPECT_EQ(answer_of(call(app, "get_active_profile")),
            (json{{"name", ""}, {"email", ""}, {"editor", ""}, {"pullRebase", false}, {"autocrlf", ""},
                  {"defaultBranch", ""}, {"pushDefault", ""}, {"colorUi", ""}, {"sshKey", ""},
                  {"signingMode", ""}, {"signingKey", ""}, {"matchedProfileId", nullptr},
                  {"processingInProgress", true}}));
  EXPECT_EQ(git_calls(), calls_before);  // neither started git
  EXPECT_TRUE(state.is_busy());          // still held by the first activation

  fs::remove(home.home() / "gate");
  auto done = first.get_future();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(outcome_json(done.get()), R"({"success":true})");
  EXPECT_FALSE(state.is_busy());
  EXPECT_EQ(answer_of(call(app, "get_active_profile"))["matchedProfileId"], "a");
}

}  // namespace
}  // namespace ostrel::commands
