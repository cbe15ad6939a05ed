// Name matching and the shared argument refusals, through dispatch_command.

#include <gtest/gtest.h>

#include "app/commands/recording_platform.h"
#include "support/temp_home.h"

namespace ostrel::commands {
namespace {

using namespace ostrel::testing;
using nlohmann::json;

// Members are built in this order and destroyed in reverse: the temporary home is there before the
// state is created, and `app` comes last because it is made from `platform` and `state`.
struct Fixture : ::testing::Test {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  AppHandle app{platform, state};
};

using DispatcherTest = Fixture;

// Near misses differ by case, surrounding space, a missing or added ending, or a trailing newline.
// Each must return false, so a dispatcher that trimmed, folded case or matched prefixes would fail
// here. The empty platform log shows that no refused name caused any work.
TEST_F(DispatcherTest, NamesMatchExactly) {
  for (std::string name : {"Get_profiles", "get_profiles ", " get_profiles", "get_profile", "get_profiles_x",
                           "GET_SETTINGS", "restart", "", "restart_app\n"}) {
    bool handled = dispatch_command(name, json::object(), app, [](CommandOutcome) {});
    EXPECT_FALSE(handled) << name;
    EXPECT_EQ(refusal_of(not_found_rejection(name)), "Command " + name + " not found");
  }
  EXPECT_TRUE(platform.entries().empty());
}

TEST_F(DispatcherTest, RestartIsHandledAndNeverAnswers) {
  std::promise<void> answered;
  bool handled = dispatch_command("restart_app", json::object(), app, [&](CommandOutcome) { answered.set_value(); });
  ASSERT_TRUE(handled);
  // The restart may happen after dispatch_command returns, so it is polled for, 2000 rounds of at
  // least 1 ms, and the loop ends as soon as it is seen.
  for (int i = 0; i < 2000 && !platform.restarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(platform.restarted());
  // A timeout is the passing result: the promise is still alive and unset, so no answer came
  // within 50 ms after the restart.
  EXPECT_EQ(answered.get_future().wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
}

// When the new program cannot be started the process goes on, and the
// page's call must be answered rather than dropped.
TEST_F(DispatcherTest, AFailedRestartIsAnsweredWithWhy) {
  {
    // The inner block releases the mutex before the command runs, so the test does not hold it
    // while the platform restarts.
    std::lock_guard<std::mutex> lock(platform.mu);
    platform.restart_outcome = failure("Exec format error");
  }
  CommandOutcome outcome = call(app, "restart_app");
  EXPECT_TRUE(platform.restarted());
  EXPECT_EQ(refusal_of(outcome), "Restart failed: Exec format error");
}

struct ArgCase {
  std::string command;
  json args;
  std::string refusal;
};

// The cases also fix the order of the checks: with both keys absent sshKey is named first, and
// host only once sshKey is there. Keys are case-sensitive, so SSHKEY counts as missing. A null
// value is present but of the wrong type, whereas null in place of the whole argument object reads
// as having no keys.
TEST_F(DispatcherTest, ArgumentRefusals) {
  const std::vector<ArgCase> cases = {
      {"test_ssh_connection", json::object(), "command test_ssh_connection missing required key sshKey"},
      {"test_ssh_connection", {{"sshKey", "~/.ssh/id"}}, "command test_ssh_connection missing required key host"},
      {"test_ssh_connection", {{"sshKey", 5}, {"host", "github.com"}},
       "invalid args `sshKey` for command `test_ssh_connection`: invalid type: integer `5`, expected a string"},
      {"test_ssh_connection", {{"SSHKEY", "x"}, {"host", "github.com"}},
       "command test_ssh_connection missing required key sshKey"},
      {"fetch_update_channel", {{"url", nullptr}},
       "invalid args `url` for command `fetch_update_channel`: invalid type: null, expected a string"},
      {"open_external_url", {{"url", true}},
       "invalid args `url` for command `open_external_url`: invalid type: boolean `true`, expected a string"},
      {"open_external_url", {{"url", json::array()}},
       "invalid args `url` for command `open_external_url`: invalid type: sequence, expected a string"},
      {"open_external_url", json(nullptr), "command open_external_url missing required key url"},
  };
  for (const auto& c : cases) {
    CommandOutcome outcome = call(app, c.command, c.args);
    EXPECT_FALSE(outcome.ok()) << c.command;
    EXPECT_EQ(refusal_of(outcome), c.refusal) << c.args.dump();
  }
}

// The unknown key `extra` does not change the refusal, and the URL with its quote is not echoed.
// The answer is a bare quoted JSON string, not an object with an error field.
TEST_F(DispatcherTest, RefusalIsAPlainJsonString) {
  CommandOutcome outcome = call(app, "open_external_url", {{"url", "ftp://x\"y"}, {"extra", 1}});
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome_json(outcome), "\"Only https URLs can be opened\"");
}

}  // namespace
}  // namespace ostrel::commands
