// The tray menu, icon and shortcut handlers against the real git in a
// temporary home, with the recording platform standing in for the shell.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "app/commands/recording_platform.h"
#include "app/tray/tray_handlers.h"
#include "support/temp_home.h"

namespace ostrel::tray {
namespace {

using namespace ostrel::testing;
namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

// Each test gets a fresh home, platform log and busy flag, so only the rows inside one test can
// disturb each other.
struct TrayHandlerTest : ::testing::Test {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  // Built from the two members above, so it has to stay declared after them: members are
  // initialised in declaration order.
  AppHandle app{platform, state};

  void store(const std::string& json) {
    fs::create_directories(home.data_dir());
    write_file(home.data_dir() / "profiles.json", json);
  }
  // The output keeps git's trailing newline, so a set value compares as "Ada Work\n". An unset key
  // prints nothing and gives the empty string.
  std::string git_get(const std::string& key) {
    return shell_output("git config --global --get " + key + " 2>/dev/null");
  }
  // The activation runs on the pool; it ends with a refresh or a toast after the window came up.
  Entries wait_for_entry(const std::string& last) {
    // 2000 polls 5 ms apart give the worker about ten seconds. The returned list is the snapshot
    // in which the entry first appeared, so anything logged later is not in it.
    for (int i = 0; i < 2000; ++i) {
      Entries got = platform.entries();
      if (std::find(got.begin(), got.end(), last) != got.end()) return got;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "no " << last;
    return platform.entries();
  }
};

// Both profiles carry the id "dup", so the name that ends up in git tells which of them the lookup
// picked.
constexpr const char* kTwoProfiles = R"([
  {"id": "dup", "name": "Ada Work", "email": "ada@work.example"},
  {"id": "dup", "name": "Ada Home", "email": "ada@home.example"}
])";

TEST_F(TrayHandlerTest, FixedItems) {
  struct Case {
    const char* id;
    TrayMenuOutcome outcome;
    Entries entries;
  };
  // Quit is only reported through the outcome and logs nothing. The bare "profile" has no colon
  // and id after it, so it counts as an unknown item and not as a profile choice.
  const Case cases[] = {
      {"tray-show", TrayMenuOutcome::kNothing, {"show_main_window@4242"}},
      {"tray-quit", TrayMenuOutcome::kQuit, {}},
      {"tray-header", TrayMenuOutcome::kNothing, {}},
      {"something-else", TrayMenuOutcome::kNothing, {}},
      {"profile", TrayMenuOutcome::kNothing, {}},
  };
  for (const Case& c : cases) {
    platform.log.clear();
    EXPECT_EQ(on_tray_menu_event(app, c.id, 4242), c.outcome) << c.id;
    EXPECT_EQ(platform.entries(), c.entries) << c.id;
    EXPECT_FALSE(state.is_busy()) << c.id;
  }
}

TEST_F(TrayHandlerTest, ProfileChoiceThatCannotStart) {
  struct Case {
    const char* name;
    const char* stored;  // nullptr: no file
    const char* item;
    bool busy_before;
    // A null pointer here means that only the beginning of the toast is compared, because the rest
    // is the parser's own wording.
    const char* toast;
    bool busy_after;
  };
  const Case cases[] = {
      // The flag stays with whoever holds it.
      {"busy", kTwoProfiles, "profile:dup", true, "\"Another operation is in progress\"", true},
      {"gone", kTwoProfiles, "profile:missing", false, "\"Profile not found\"", false},
      {"no file", nullptr, "profile:dup", false, "\"Profile not found\"", false},
      {"unreadable", "[{\"id\": \"dup\"", "profile:dup", false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.log.clear();
    // The rows share one home. Without this, "no file" would still find the two profiles stored
    // for "gone" and would start an activation.
    fs::remove(home.data_dir() / "profiles.json");
    if (c.stored) store(c.stored);
    // Plays the other operation: it holds the flag across the call, so a handler that cleared a
    // flag it never took would fail the busy check below.
    std::optional<BusyGuard> other;
    if (c.busy_before) {
      other.emplace(state);
      ASSERT_TRUE(other->held());
    }
    EXPECT_EQ(on_tray_menu_event(app, c.item, kNoEventTime), TrayMenuOutcome::kNothing);
    Entries got = platform.entries();
    // The toast must be the only entry. There is no waiting here, since a refused choice has to
    // report before the handler returns.
    ASSERT_EQ(got.size(), 1u);
    if (c.toast) {
      EXPECT_EQ(got[0], std::string("event:tray-toast:") + c.toast);
    } else {
      EXPECT_TRUE(got[0].starts_with("event:tray-toast:\"Failed to load profiles: ")) << got[0];
    }
    EXPECT_EQ(state.is_busy(), c.busy_after);
    other.reset();
  }
  // Checked once after all rows: none of the refused choices may have written an identity.
  EXPECT_EQ(git_get("user.name"), "");
}

TEST_F(TrayHandlerTest, ActivationAppliesTheFirstProfileWithTheId) {
  store(kTwoProfiles);
  EXPECT_EQ(on_tray_menu_event(app, "profile:dup", kNoEventTime), TrayMenuOutcome::kNothing);
  // The handler may return while the pool is still applying the profile. The refresh is the last
  // entry, so once it is seen the git values and the busy flag can be read.
  Entries got = wait_for_entry("refresh_tray");
  EXPECT_EQ(got, (Entries{"event:profile-activated:\"Ada Work\"", "event:tray-toast:\"Git profile activated: Ada Work\"",
                          "refresh_tray"}));
  EXPECT_EQ(git_get("user.name"), "Ada Work\n");
  EXPECT_EQ(git_get("user.email"), "ada@work.example\n");
  EXPECT_FALSE(state.is_busy());
}

TEST_F(TrayHandlerTest, ActivationWarningIsToastedAfterTheSuccess) {
  // The key has to exist while Work is activated. It is deleted later, so the warning appears only
  // when Home is activated, although Home has no key of its own.
  fs::create_directories(home.home() / ".ssh");
  write_file(home.home() / ".ssh" / "work_key", "key");
  store(R"([
  {"id": "w", "name": "Work", "email": "me@corp.example", "sshKey": "~/.ssh/work_key", "directories": ["~/work"]},
  {"id": "h", "name": "Home", "email": "me@home.example"}
])");
  on_tray_menu_event(app, "profile:w", kNoEventTime);
  wait_for_entry("refresh_tray");
  // Without clearing, the next wait would find the refresh of the first activation and return at
  // once.
  platform.log.clear();
  fs::remove(home.home() / ".ssh" / "work_key");
  on_tray_menu_event(app, "profile:h", kNoEventTime);
  EXPECT_EQ(wait_for_entry("refresh_tray"),
            (Entries{"event:profile-activated:\"Home\"", "event:tray-toast:\"Git profile activated: Home\"",
                     "event:tray-toast:\"Folder rules: SSH key file does not exist\"", "refresh_tray"}));
  // The warning does not drop the folder rule: a repository below ~/work still gets Work's address
  // while the global identity is now Home's.
  EXPECT_EQ(shell_output("git init -q ~/work/r && git -C ~/work/r config user.email"), "me@corp.example\n");
}

TEST_F(TrayHandlerTest, ActivationKeepsTheFlagUntilTheWorkerEnds) {
  // A git that waits for a gate file holds the worker inside the apply.
  write_script(home.home() / "bin", "git",
               "#!/bin/sh\nwhile [ -e \"$HOME/gate\" ]; do sleep 0.01; done\nexec /usr/bin/git \"$@\"\n");
  // The script comes first on the path and so shadows git. It runs the real one by absolute path,
  // otherwise it would find itself again.
  ScopedEnv path("PATH", (home.home() / "bin").string() + ":/usr/bin:/bin");
  // The gate must exist before the activation starts, or the worker could finish before the flag
  // is checked.
  write_file(home.home() / "gate", "");
  store(kTwoProfiles);
  on_tray_menu_event(app, "profile:dup", kNoEventTime);
  EXPECT_TRUE(state.is_busy());
  on_tray_menu_event(app, "profile:dup", kNoEventTime);
  // The refusal stands alone because the first activation, still waiting in git, has not logged
  // anything yet.
  EXPECT_EQ(platform.entries(), (Entries{"event:tray-toast:\"Another operation is in progress\""}));
  fs::remove(home.home() / "gate");
  wait_for_entry("refresh_tray");
  EXPECT_FALSE(state.is_busy());
  EXPECT_EQ(git_get("user.name"), "Ada Work\n");
}

TEST_F(TrayHandlerTest, FailedActivationShowsTheWindowFirstAndKeepsTheTray) {
  struct Case {
    const char* name;
    model::UpdateProfileInput input;
    std::string toast;
  };
  model::UpdateProfileInput bad_email;
  bad_email.name = "Ada";
  bad_email.email = "not an address";
  // Copies the rejected input and repairs only the address, so this one passes the field rules and
  // fails in git.
  model::UpdateProfileInput git_fails = bad_email;
  git_fails.email = "ada@example.org";
  const Case cases[] = {
      {"field rule", bad_email, "Invalid email address"},
      {"git fails", git_fails, "git config --global user.name failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.log.clear();
    // Limits the changed path to one row; it is restored when the iteration ends.
    std::optional<ScopedEnv> broken_git;
    if (std::string_view(c.name) == "git fails") {
      write_script(home.home() / "bin", "git", "#!/bin/sh\necho 'could not lock config file' >&2\nexit 255\n");
      broken_git.emplace("PATH", (home.home() / "bin").string() + ":/usr/bin:/bin");
    }
    BusyGuard busy(state);
    ASSERT_TRUE(busy.held());
    // Called directly, without the menu handler or a wait, so the entries can be read right after
    // it returns. The guard is moved in, which makes the callee responsible for releasing the flag
    // on failure too.
    activate_profile_from_tray(c.input, c.input.name, app, std::move(busy));
    Entries got = platform.entries();
    // Two entries leave no room for a tray refresh. The toast names the failed git command and
    // leaves out what git wrote to stderr.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "show_main_window");
    EXPECT_EQ(got[1], "event:tray-toast:\"" + c.toast + "\"");
    EXPECT_FALSE(state.is_busy());
  }
}

TEST_F(TrayHandlerTest, IconAndShortcut) {
  struct IconCase {
    TrayIconEvent event;
    bool shows;
  };
  const IconCase icon_cases[] = {
      {{true, 4242}, true},
      {{true}, true},
      {{false}, false},
  };
  for (const IconCase& c : icon_cases) {
    platform.log.clear();
    on_tray_icon_event(app, c.event);
    // An event without a time must use the entry without the "@" suffix. The second row covers
    // that case.
    const std::string shown = c.event.time ? "show_main_window@4242" : "show_main_window";
    EXPECT_EQ(platform.entries(), c.shows ? Entries{shown} : Entries{});
  }

  platform.log.clear();
  on_global_shortcut(app, ShortcutKeyState::kReleased, 4242);
  // Only the press acts, so pressing and releasing the shortcut opens the window once. The window
  // entry must come before the quick-switch event.
  EXPECT_EQ(platform.entries(), Entries{});
  on_global_shortcut(app, ShortcutKeyState::kPressed, 4242);
  EXPECT_EQ(platform.entries(), (Entries{"show_main_window@4242", "event:quick-switch:null"}));
}

}  // namespace
}  // namespace ostrel::tray
