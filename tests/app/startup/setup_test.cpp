// The setup step, the close handler and the restart body against real files
// and the real git in a throw-away HOME.
#include "app/startup/setup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <thread>

#include "app/commands/write_gate.h"
#include "app/startup/restart.h"
#include "app/startup/show_marker.h"
#include "app/window/main_window.h"
#include "fakes.h"
#include "support/temp_home.h"

namespace ostrel::startup {
namespace {

using testing::QuietPlatform;
using testing::RecordingShell;
using testing::RecordingWindow;
using testing::TempHome;

// Writes a file of the data folder, creating the folder first.
void put(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  testing::write_file(path, content);
}

const std::vector<std::string> kPlain = {"/usr/bin/ostrel"};
const std::vector<std::string> kBackground = {"/usr/bin/ostrel", "--background"};

// Gives each test a throw-away home and one set of fakes. Tests that loop over cases create
// another TempHome inside the loop, so that no case sees the files or the git identity of the one
// before.
class SetupTest : public ::testing::Test {
 protected:
  void git(const std::string& args) {
    int code = 0;
    // The arguments pass through a shell, so values with spaces need their own quotes.
    testing::shell_output("git " + args + " 2>&1", &code);
    // A failed assertion leaves only this helper: the test is marked as failed, but its body runs
    // on.
    ASSERT_EQ(code, 0) << args;
  }
  std::filesystem::path data(const std::string& name) {
    // Creates the data folder but never the named file, so a check that the file is absent still
    // holds after this call.
    std::filesystem::create_directories(home.data_dir());
    return home.data_dir() / name;
  }
  void run_setup(const std::vector<std::string>& args) {
    AppState state;
    // The wait lets the work behind the returned future finish before the local state is destroyed
    // and before the test reads the results.
    setup_app(AppHandle{platform, state}, window, shell, args).wait();
  }
  bool contains(const std::vector<std::string>& ops, const std::string& op) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
  }

  TempHome home;
  QuietPlatform platform;
  RecordingWindow window;
  RecordingShell shell;
};

TEST_F(SetupTest, FirstStartCreatesOneProfileFromTheGlobalIdentity) {
  git("config --global user.name 'Ada Lovelace'");
  git("config --global user.email ada@example.org");
  run_setup(kPlain);
  const std::string text = testing::read_file(data("profiles.json"));
  std::smatch id;
  ASSERT_TRUE(std::regex_search(text, id, std::regex("\"id\": \"([0-9a-f]+)\""))) << text;
  // The pattern accepts a run of any length, so the full 32 digits are checked separately.
  EXPECT_EQ(id[1].length(), 32u);
  EXPECT_NE(text.find("\"name\": \"Ada Lovelace\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"email\": \"ada@example.org\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"description\": \"Automatically created profile\""), std::string::npos) << text;
  EXPECT_EQ(text.find("editor"), std::string::npos) << "every other field is absent: " << text;
}

TEST_F(SetupTest, NoInitialProfileWithoutBothValuesOrWithAFile) {
  struct Case {
    const char* name;
    const char* email;
    const char* existing;  // nullptr: no profiles.json
  };
  // The first three rows lack a usable value, an empty email counting as none. The last has both
  // values, but its existing file, even with an empty list, must stay as it is.
  const Case cases[] = {
      {"Ada", nullptr, nullptr},
      {nullptr, "ada@example.org", nullptr},
      {"Ada", "", nullptr},
      {"Ada", "ada@example.org", "[]"},
  };
  for (const Case& c : cases) {
    // The new home has to be in place before the git calls below, which write its global
    // configuration. Otherwise the name from the first case would complete the email of the
    // second.
    TempHome fresh;
    if (c.name) git(std::string("config --global user.name '") + c.name + "'");
    if (c.email) git(std::string("config --global user.email '") + c.email + "'");
    if (c.existing) put(fresh.data_dir() / "profiles.json", c.existing);
    ::testing::internal::CaptureStderr();
    // Called directly, without the rest of setup, so the captured text can come only from this
    // step.
    create_initial_profile();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const auto path = fresh.data_dir() / "profiles.json";
    if (c.existing) {
      EXPECT_EQ(testing::read_file(path), c.existing);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << (c.name ? c.name : "-") << "/" << (c.email ? c.email : "-");
    }
    // A missing identity or an existing list is an ordinary situation, so nothing is printed,
    // unlike an identity that breaks the profile rules.
    EXPECT_EQ(err, "");
  }
}

// A save cut short by a kill in an earlier run left its temporary file, a
// whole copy of the list; the next start removes it, and keeps a running
// process's file.
TEST_F(SetupTest, StartRemovesTheTemporaryFilesOfEndedProcesses) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and stream buffers that the child copied from the test process.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child remains a zombie and keeps its process id in use. After
  // this the id stands for an ended process, and the files named after it are leftovers.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child);
  put(data(".profiles.json." + gone + ".tmp"), "[]");
  // Leftovers are removed from the includes folder as well as from the data folder itself.
  put(data("includes/.work.gitconfig." + gone + ".tmp"), "");
  put(data(".profiles.json.1.tmp"), "[]");  // pid 1 runs
  run_setup(kPlain);
  EXPECT_FALSE(std::filesystem::exists(data(".profiles.json." + gone + ".tmp")));
  EXPECT_FALSE(std::filesystem::exists(data("includes/.work.gitconfig." + gone + ".tmp")));
  EXPECT_TRUE(std::filesystem::exists(data(".profiles.json.1.tmp")));
}

TEST_F(SetupTest, ADanglingLinkIsTheUsersListNotAFirstStart) {
  git("config --global user.name 'Ada'");
  git("config --global user.email ada@example.org");
  const std::filesystem::path link = data("profiles.json");
  const std::filesystem::path target = home.home() / "unmounted" / "profiles.json";
  // The target's folder does not exist, so a check that follows the link finds nothing. Start-up
  // has to notice the link itself, or it would take this for a first start and write a new list.
  std::filesystem::create_symlink(target, link);
  ::testing::internal::CaptureStderr();
  run_setup(kPlain);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), target);
  EXPECT_FALSE(std::filesystem::exists(target.parent_path()));
  // The whole text is compared: the unreadable list is reported exactly once, and the initial
  // profile step adds nothing.
  EXPECT_EQ(err, "Migration warning: Failed to read profiles: No such file or directory\n");
}

TEST_F(SetupTest, InitialProfileThatBreaksTheRulesIsAWarning) {
  git("config --global user.name 'Ada'");
  // Git stores any text as an email, so the value reaches the profile rules and is refused there.
  git("config --global user.email 'not an address'");
  ::testing::internal::CaptureStderr();
  run_setup(kPlain);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // rfind with position 0 tests for a prefix, which leaves the wording of the reason open.
  EXPECT_EQ(err.rfind("Initial profile warning: ", 0), 0u) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_FALSE(std::filesystem::exists(data("profiles.json")));
  EXPECT_TRUE(window.visible) << "setup goes on";
}

TEST_F(SetupTest, HiddenOrShownWithTheMarkerConsumed) {
  struct Case {
    std::vector<std::string> args;
    const char* settings;  // nullptr: no settings.json
    bool marker;
    std::vector<std::string> tail;  // the window's last operations
  };
  const std::vector<std::string> shown = {"skip_taskbar:off", "show", "focus"};
  // A hidden start never shows the window, not even for a moment.
  const std::vector<std::string> hidden = {"skip_taskbar:on", "hide"};
  // Without a settings file both the tray and running in the background are on, so the argument
  // alone hides the window. A marker, or the background setting turned off, overrules the
  // argument.
  const Case cases[] = {
      {kBackground, nullptr, false, hidden},
      {kBackground, nullptr, true, shown},
      {kBackground, "{\"runInBackground\": false}", false, shown},
      {kPlain, nullptr, false, shown},
  };
  for (const Case& c : cases) {
    TempHome fresh;
    RecordingWindow w;
    RecordingShell s;
    if (c.settings) put(fresh.data_dir() / "settings.json", c.settings);
    if (c.marker) put(fresh.data_dir() / "show-on-next-launch", "");
    AppState state;
    setup_app(AppHandle{platform, state}, w, s, c.args).wait();
    ASSERT_GE(w.ops.size(), c.tail.size());
    // Only the end of the list is compared, because theme and colour operations come earlier. The
    // size check above keeps the start of this range valid.
    EXPECT_EQ(std::vector<std::string>(w.ops.end() - c.tail.size(), w.ops.end()), c.tail);
    // The marker is gone after every start, whether or not it was needed, so it can affect one
    // start only.
    EXPECT_FALSE(std::filesystem::exists(fresh.data_dir() / "show-on-next-launch"));
    EXPECT_TRUE(contains(s.ops, "close_handler"));
    // A hidden start lasts only while a tray host holds the icon.
    EXPECT_EQ(contains(s.ops, "show_unless_tray_shown:5000"), c.tail == hidden);
    if (c.tail == hidden) {
      // The tail would not reveal a show that came before the final hide, so the whole list is
      // searched.
      EXPECT_FALSE(contains(w.ops, "show"));
    }
  }
}

TEST_F(SetupTest, ThemeAndBackgroundColours) {
  struct Case {
    const char* theme;
    std::optional<config::WindowTheme> os;
    const char* app_theme;
    const char* colour;
  };
  // In the first two rows the system's theme is the opposite of the stored one, so a colour taken
  // from the system would fail. The last row has no system answer and falls back to light.
  const Case cases[] = {
      {"dark", config::WindowTheme::kLight, "app_theme:dark", "#0e1117"},
      {"light", config::WindowTheme::kDark, "app_theme:light", "#eef1f4"},
      {"system", config::WindowTheme::kDark, "app_theme:system", "#0e1117"},
      {"system", std::nullopt, "app_theme:system", "#eef1f4"},
  };
  for (const Case& c : cases) {
    TempHome fresh;
    put(fresh.data_dir() / "settings.json", std::string("{\"theme\": \"") + c.theme + "\"}");
    RecordingWindow w;
    w.os_theme = c.os;
    RecordingShell s;
    AppState state;
    setup_app(AppHandle{platform, state}, w, s, kPlain).wait();
    // The application theme has to be the first thing the shell is told, ahead of the close
    // handler.
    EXPECT_EQ(s.ops.front(), c.app_theme) << c.theme;
    EXPECT_TRUE(contains(w.ops, std::string("background:") + c.colour)) << c.theme;
    EXPECT_TRUE(contains(w.ops, std::string("page_background:") + c.colour)) << c.theme;
  }
}

TEST_F(SetupTest, WithoutTheWindowOnlyTheRuntimeSettingsRun) {
  window.present = false;
  run_setup(kPlain);
  EXPECT_TRUE(window.ops.empty());
  // The default shortcut is registered even though there is no window to set up.
  EXPECT_EQ(platform.shortcuts, std::vector<std::string>{"Ctrl+Alt+Shift+G"});
}

// A settings file that does not read gives the defaults, which are not the
// user's: start-up must not turn them into system state.
TEST_F(SetupTest, ASettingsFileThatDoesNotReadAppliesNoSystemSetting) {
  // With the default settings launch at login is off, and applying them would delete this entry.
  // Finding it unchanged shows that the defaults were not applied.
  const std::string entry = "[Desktop Entry]\nType=Application\nExec=/usr/bin/ostrel --background\n";
  const std::filesystem::path autostart = home.config_home() / "autostart" / "com.tandrevik.ostrel.desktop";
  put(autostart, entry);
  // One value of the wrong type, a string for trayEnabled, makes the whole file unreadable, so the
  // valid launchAtLogin beside it does not count either.
  const std::string typo = "{\"launchAtLogin\": true, \"trayEnabled\": \"yes\"}";
  put(data("settings.json"), typo);
  ::testing::internal::CaptureStderr();
  // Started with the background argument, so the visible window below is due to the unreadable
  // settings and not to a plain start.
  run_setup(kBackground);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::read_file(autostart), entry);
  EXPECT_EQ(platform.tray_refreshes, 0);
  EXPECT_TRUE(platform.shortcuts.empty());
  EXPECT_NE(err.find(std::string("Runtime settings warning: ") + kNotAppliedWarning + "\n"), std::string::npos) << err;
  EXPECT_TRUE(window.visible) << "no tray icon to bring a hidden window back";
  EXPECT_FALSE(contains(shell.ops, "show_unless_tray_shown"));
  // The user's file is left byte for byte, mistake included, and not replaced by defaults.
  EXPECT_EQ(testing::read_file(data("settings.json")), typo);

  // A file that reads (the last of a repeated key wins) is applied as usual.
  put(data("settings.json"), "{\"trayEnabled\": false, \"trayEnabled\": true}");
  ::testing::internal::CaptureStderr();
  run_setup(kPlain);
  ::testing::internal::GetCapturedStderr();
  // The platform is shared by both runs and the first left the count at 0, so this one refresh
  // belongs to the second.
  EXPECT_EQ(platform.tray_refreshes, 1);
  EXPECT_EQ(platform.shortcuts, std::vector<std::string>{"Ctrl+Alt+Shift+G"});
  EXPECT_FALSE(std::filesystem::exists(autostart)) << "launch at login is off there";
}

TEST_F(SetupTest, CloseRequestHidesOnlyWithTrayAndBackgroundOnAndTheTrayShown) {
  struct Case {
    const char* settings;
    bool tray_shown;
    bool cancelled;
  };
  // Each row after the first takes away one condition: the shown icon, running in the background,
  // or the tray. Without a settings file both settings are on.
  const Case cases[] = {
      {nullptr, true, true},
      {nullptr, false, false},  // no tray host: nothing would bring the window back
      {"{\"trayEnabled\": true, \"runInBackground\": false}", true, false},
      {"{\"trayEnabled\": false, \"runInBackground\": true}", true, false},
  };
  for (const Case& c : cases) {
    TempHome fresh;
    if (c.settings) put(fresh.data_dir() / "settings.json", c.settings);
    RecordingWindow w;
    w.visible = true;
    // A true result means the close was cancelled and the window hidden instead.
    EXPECT_EQ(on_main_window_close_requested(w, c.tray_shown), c.cancelled) << (c.settings ? c.settings : "defaults");
    const std::vector<std::string> hid = {"skip_taskbar:on", "hide"};
    // When the close goes ahead, the window is not touched at all.
    EXPECT_EQ(w.ops, c.cancelled ? hid : std::vector<std::string>{});
  }
}

TEST_F(SetupTest, RestartWritesTheMarkerOnlyWhenVisible) {
  const std::optional<bool> answers[] = {true, false, std::nullopt};
  for (const std::optional<bool>& visible : answers) {
    TempHome fresh;
    QuietPlatform p;
    p.visible = visible;
    AppState state;
    EXPECT_TRUE(restart_app_body(AppHandle{p, state}).ok());
    EXPECT_EQ(p.restarts, 1);
    // An unknown visibility compares unequal to true, so it leaves no marker, just like a hidden
    // window.
    EXPECT_EQ(std::filesystem::exists(fresh.data_dir() / "show-on-next-launch"), visible == true);
    // Taking the marker reports it and removes it in one call, which is why the second call finds
    // none.
    EXPECT_EQ(take_show_marker(), visible == true);
    EXPECT_FALSE(take_show_marker());
  }
}

TEST_F(SetupTest, AFailedRestartTakesTheMarkerBackAndSaysWhy) {
  TempHome fresh;
  QuietPlatform p;
  p.visible = true;
  p.restart_outcome = failure("Permission denied");
  AppState state;
  Status restarted = restart_app_body(AppHandle{p, state});
  ASSERT_FALSE(restarted.ok());
  EXPECT_EQ(restarted.error(), "Permission denied");
  EXPECT_EQ(p.restarts, 1);
  // The marker is of use only to a new program. Left behind after a failed restart, it would make
  // a later background start show its window.
  EXPECT_FALSE(std::filesystem::exists(fresh.data_dir() / "show-on-next-launch"));
}

TEST_F(SetupTest, ARestartWaitsForTheWriteUnderWayAndWritesOnWhenItComesBack) {
  TempHome fresh;
  QuietPlatform p;
  p.visible = false;
  AppState state;
  // The write under way ends only once no new write may begin: a restart
  // that did not close the gate would find it still running.
  std::atomic<bool> writing{false};
  // Also ends the writer's loop if the restart happens while the gate is still open, so that
  // mistake shows up as a failed check and not as an endless loop.
  std::atomic<bool> restarted{false};
  // The outer run is the write under way. Inside it, empty writes are tried until the gate refuses
  // one, and only then does the outer write end. The restart must therefore close the gate first
  // and wait second: waiting with the gate open would never finish.
  std::thread writer([&] {
    (void)commands::write_gate().run([&] {
      writing = true;
      while (!restarted && commands::write_gate().run([] {})) std::this_thread::yield();
      writing = false;
    });
  });
  while (!writing) std::this_thread::yield();
  // Starts as true, so the check below also fails if the hook never runs.
  bool wrote_meanwhile = true;
  p.on_restart = [&] {
    // Read at the moment of the restart itself. A check after restart_app_body returns could not
    // tell whether the write had ended before the restart or after it.
    wrote_meanwhile = writing;
    restarted = true;
  };
  EXPECT_TRUE(restart_app_body(AppHandle{p, state}).ok());
  // The writer uses local variables of this test by reference, so it has to end before they go.
  writer.join();
  EXPECT_FALSE(wrote_meanwhile);
  // The restart came back: writes begin again.
  bool ran = false;
  EXPECT_TRUE(commands::write_gate().run([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(MainWindowOperations, ShowAndHideInTheirOrder) {
  RecordingWindow window;
  window::show_main_window(window, 4242);
  // The taskbar entry returns first, the window is unminimized before it is shown, and the event
  // time reaches focus unchanged. The script runs last, on a window that is already up.
  EXPECT_EQ(window.ops, (std::vector<std::string>{"skip_taskbar:off", "unminimize", "show", "focus@4242",
                                                  std::string("script:") + window::kReloadBrokenPageScript}));
  window.ops.clear();
  window::hide_main_window(window);
  EXPECT_EQ(window.ops, (std::vector<std::string>{"skip_taskbar:on", "hide"}));

  // With no window both functions do nothing. The fake would have recorded any call, so the empty
  // list proves it.
  RecordingWindow gone;
  gone.present = false;
  window::show_main_window(gone, kNoEventTime);
  window::hide_main_window(gone);
  EXPECT_TRUE(gone.ops.empty());
}

}  // namespace
}  // namespace ostrel::startup
