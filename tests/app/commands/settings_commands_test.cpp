// get_settings and save_settings with the runtime settings they apply.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/commands/autostart.h"
#include "app/commands/recording_platform.h"
#include "support/temp_home.h"

namespace ostrel::commands {
namespace {

using namespace ostrel::testing;
using nlohmann::json;
namespace fs = std::filesystem;

// Expected reply when no usable settings file exists, and the base that settings_with() changes.
const json kDefaults = {{"theme", "system"},        {"launchAtLogin", false},
                        {"trayEnabled", true},      {"runInBackground", true},
                        {"globalShortcut", "Ctrl+Alt+Shift+G"}, {"showProfileInMenuBar", false}};

// Each test gets a fresh temporary home, platform and state, so stored files and log entries do
// not leak between tests. The order of the members matters: home is set up before the rest, and
// app is built from platform and state, so both must exist first.
struct SettingsTest : ::testing::Test {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  AppHandle app{platform, state};

  fs::path autostart(const std::string& name) { return home.config_home() / "autostart" / (name + ".desktop"); }

  // Overlays the given keys on a copy of the defaults, so a test names just what it changes:
  // {"theme": "dark"} gives the full settings object with that one value replaced.
  json settings_with(json changes) {
    json s = kDefaults;
    for (auto& [k, v] : changes.items()) s[k] = v;
    return s;
  }
};

TEST_F(SettingsTest, DefaultsWithoutFileAndAfterGarbage) {
  CommandOutcome outcome = call(app, "get_settings");
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(answer_of(outcome), kDefaults);
  // The reply must be compact JSON. The check works because no default value contains a space
  // itself.
  EXPECT_EQ(outcome_json(outcome).find(' '), std::string::npos);

  fs::create_directories(home.data_dir());
  // An unparsable file counts as a missing one: the command still resolves, with the defaults.
  write_file(home.data_dir() / "settings.json", "{not json");
  EXPECT_EQ(answer_of(call(app, "get_settings")), kDefaults);
}

TEST_F(SettingsTest, SaveStoresAppliesAndEchoes) {
  // The shortcut has spaces around it on purpose: it is stored and echoed exactly as given, while
  // the log below shows it registered as "Ctrl+Shift+K".
  json given = settings_with({{"theme", "dark"}, {"launchAtLogin", true}, {"trayEnabled", false},
                              {"globalShortcut", "  Ctrl+Shift+K  "}, {"showProfileInMenuBar", true}});
  CommandOutcome outcome = call(app, "save_settings", {{"settings", given}});
  ASSERT_TRUE(outcome.ok()) << outcome_json(outcome);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(answer_of(outcome), (json{{"settings", given}, {"warning", nullptr}}));
  EXPECT_EQ(answer_of(call(app, "get_settings")), given);

  // Old shortcuts are cleared before the new one is registered, and the tray comes first. The
  // comparison is exact, so an extra platform call fails too.
  EXPECT_EQ(platform.entries(), (std::vector<std::string>{"refresh_tray",
                                                          "unregister_all", "register:Ctrl+Shift+K"}));
  // The tray and shortcut steps share one posted task, and the recorded id shows that it ran on
  // the platform's own thread.
  ASSERT_EQ(platform.main_thread_runs.size(), 1u);
  EXPECT_EQ(platform.main_thread_runs[0], platform.main_thread_id());
  EXPECT_TRUE(fs::exists(autostart("com.tandrevik.ostrel")));
}

TEST_F(SettingsTest, WarningsAreJoinedInStepOrder) {
  struct Case {
    std::string shortcut;
    Status tray, shortcut_error;
    // A json value rather than a string, because a save without trouble answers null here.
    json warning;
    std::vector<std::string> log;
  };
  // The blank shortcut clears the old registration and registers nothing. In the second case both
  // steps fail: the shortcut is still tried after the tray error, and the two texts are joined by
  // a middle dot, written as its UTF-8 bytes C2 B7. The third shows that a lone warning carries no
  // separator.
  const std::vector<Case> cases = {
      {"   ", {}, {}, nullptr, {"refresh_tray", "unregister_all"}},
      {"Ctrl+Alt+Shift+G", failure("tray host gone"), failure("grabbed by another client"),
       "Menu bar: tray host gone \xC2\xB7 Shortcut: Failed to register shortcut: grabbed by another client",
       {"refresh_tray", "unregister_all", "register:Ctrl+Alt+Shift+G"}},
      {"Ctrl+Alt+Shift+G", {}, failure("grabbed"), "Shortcut: Failed to register shortcut: grabbed",
       {"refresh_tray", "unregister_all", "register:Ctrl+Alt+Shift+G"}},
  };
  for (const auto& c : cases) {
    {
      // The cases share one platform, so the log is emptied and both errors are set again before
      // each save. The block releases mu before call(), whose work needs it.
      std::lock_guard<std::mutex> lock(platform.mu);
      platform.log.clear();
      platform.tray_error = c.tray;
      platform.shortcut_error = c.shortcut_error;
    }
    json given = settings_with({{"globalShortcut", c.shortcut}});
    CommandOutcome outcome = call(app, "save_settings", {{"settings", given}});
    ASSERT_TRUE(outcome.ok()) << outcome_json(outcome);
    EXPECT_EQ(answer_of(outcome), (json{{"settings", given}, {"warning", c.warning}})) << c.shortcut;
    EXPECT_EQ(platform.entries(), c.log);
  }
}

TEST_F(SettingsTest, RefusalsApplyNothing) {
  // Texts are compared as prefixes. The null theme case pins just the part up to the colon and
  // leaves the parser's own detail open.
  const std::vector<std::pair<json, std::string>> cases = {
      {json::object(), "command save_settings missing required key settings"},
      {{{"settings", 3}}, "invalid args `settings` for command `save_settings`: invalid type: integer `3`, expected struct AppSettings"},
      {{{"settings", {{"theme", nullptr}}}}, "invalid args `settings` for command `save_settings`: "},
  };
  for (const auto& [args, refusal] : cases) {
    std::string text = refusal_of(call(app, "save_settings", args));
    EXPECT_TRUE(text.starts_with(refusal)) << text;
  }
  // A shortcut the parser refuses is not stored.
  std::string text = refusal_of(call(app, "save_settings", {{"settings", settings_with({{"globalShortcut", "Ctrl+"}})}}));
  EXPECT_FALSE(text.empty());
  // A refused save must leave no trace: neither a settings file nor a platform call from this or
  // the earlier cases.
  EXPECT_FALSE(fs::exists(home.data_dir() / "settings.json"));
  EXPECT_TRUE(platform.entries().empty());
}

TEST_F(SettingsTest, MainThreadRefusedOrDropped) {
  {
    std::lock_guard<std::mutex> lock(platform.mu);
    platform.refuse_main_thread = failure("event loop closed");
  }
  json given = settings_with({{"theme", "light"}});
  // The settings are written before the main-thread step, so this rejection reports a failure to
  // apply, not a failure to store.
  EXPECT_EQ(refusal_of(call(app, "save_settings", {{"settings", given}})), "Could not apply settings: event loop closed");
  EXPECT_EQ(answer_of(call(app, "get_settings")), given);  // stored all the same

  {
    std::lock_guard<std::mutex> lock(platform.mu);
    platform.refuse_main_thread = {};
    platform.drop_main_thread_tasks = true;
  }
  // A dropped task is destroyed unrun after the post reported success. The command must still
  // answer, here with a null warning, instead of waiting for good.
  EXPECT_EQ(answer_of(call(app, "save_settings", {{"settings", given}})), (json{{"settings", given}, {"warning", nullptr}}));
  EXPECT_TRUE(platform.entries().empty());
}

TEST_F(SettingsTest, AutostartEntries) {
  fs::path dir = home.config_home() / "autostart";
  fs::create_directories(dir);
  // Two entries under other names are to be cleared away, one is the current name, and "other-app"
  // belongs to another program and must survive both saves.
  for (const char* name : {"ostrel-new", "Ostrel", "com.tandrevik.ostrel", "other-app"}) write_file(dir / (std::string(name) + ".desktop"), "x");
  {
    std::lock_guard<std::mutex> lock(platform.mu);
    // The path holds a space and the characters that need escaping in an Exec line.
    platform.exe = std::filesystem::path("/home/u/my apps/o$t\"r%l\\x`y`");
  }
  EXPECT_TRUE(call(app, "save_settings", {{"settings", settings_with({{"launchAtLogin", true}})}}).ok());
  EXPECT_FALSE(fs::exists(autostart("ostrel-new")));
  EXPECT_FALSE(fs::exists(autostart("Ostrel")));
  EXPECT_TRUE(fs::exists(autostart("other-app")));
  // Two layers of escaping apply. Quoting turns $ into \$, and the string rules of desktop files
  // then double the backslash, giving \\$. A single backslash becomes two, then four. A percent
  // sign is doubled, since one alone would start a field code.
  EXPECT_EQ(read_file(autostart("com.tandrevik.ostrel")),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Ostrel\n"
            "Exec=\"/home/u/my apps/o\\\\$t\\\\\"r%%l\\\\\\\\x\\\\`y\\\\`\" --background\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");

  // Switching off deletes the program's own entry and leaves the foreign one.
  EXPECT_TRUE(call(app, "save_settings", {{"settings", settings_with({{"launchAtLogin", false}})}}).ok());
  EXPECT_FALSE(fs::exists(autostart("com.tandrevik.ostrel")));
  EXPECT_TRUE(fs::exists(autostart("other-app")));
}

TEST_F(SettingsTest, AutostartFailuresBecomeWarnings) {
  {
    std::lock_guard<std::mutex> lock(platform.mu);
    platform.exe = failure("no /proc");
  }
  // Switching autostart on needs the program's path, so its failure shows up as a warning while
  // the save itself resolves.
  json answer = answer_of(call(app, "save_settings", {{"settings", settings_with({{"launchAtLogin", true}})}}));
  EXPECT_EQ(answer["warning"], "Could not resolve exe path: no /proc");

  // The folder may exist by now and has to go before a plain file can take its name.
  fs::remove_all(home.config_home() / "autostart");
  write_file(home.config_home() / "autostart", "a file where the folder belongs");
  {
    std::lock_guard<std::mutex> lock(platform.mu);
    platform.tray_error = failure("no tray");
  }
  // The unresolved path is still scripted but plays no part when switching off. The warning comes
  // from the blocked folder, followed by the tray's, so autostart is first in the step order.
  answer = answer_of(call(app, "save_settings", {{"settings", settings_with({{"launchAtLogin", false}})}}));
  // The conversion throws if the warning is null, which also fails the test.
  std::string warning = answer["warning"];
  EXPECT_TRUE(warning.starts_with("Could not open Run registry key: ")) << warning;
  EXPECT_TRUE(warning.ends_with(" \xC2\xB7 Menu bar: no tray")) << warning;
}

// The desktop's own startup tool switches an entry off with Hidden=true or
// X-GNOME-Autostart-enabled=false; a start must not switch it back on.
TEST_F(SettingsTest, AnAutostartEntryIsWrittenOnlyWhenWhatItSaysWouldChange) {
  const std::string exec = "Exec=\"/usr/bin/ostrel\" --background";
  // Lines the program does not own, among them the switches that turn the entry off. They must
  // come through unchanged.
  const std::string kept_lines = "# mine\nHidden=true\nX-GNOME-Autostart-enabled=false\nComment[de]=Profile\n";
  struct Case {
    std::string before;
    std::string after;
  };
  // Spaces around "=" do not count as a difference, and an Exec in another group is ignored. A
  // changed Exec is replaced in place, while missing keys go to the end of the entry group, before
  // the blank line that precedes [Other]. A last line without a line feed gains one when the file
  // is rewritten. The enabled key is added just for a file written afresh.
  const Case cases[] = {
      // Nothing to change: the file stays as it is.
      {"[Desktop Entry]\nType=Application\nName=Ostrel\n" + exec + "\nTerminal=false\n" + kept_lines,
       "[Desktop Entry]\nType=Application\nName=Ostrel\n" + exec + "\nTerminal=false\n" + kept_lines},
      {"[Desktop Entry]\nType = Application\nName= Ostrel\n" + exec + "\nTerminal=false\n" + kept_lines + "\n[Other]\nExec=x\n",
       "[Desktop Entry]\nType = Application\nName= Ostrel\n" + exec + "\nTerminal=false\n" + kept_lines + "\n[Other]\nExec=x\n"},
      // The program moved: only its own keys change.
      {"[Desktop Entry]\nType=Application\nName=Ostrel\nExec=\"/opt/old/ostrel\" --background\n" + kept_lines,
       "[Desktop Entry]\nType=Application\nName=Ostrel\n" + exec + "\n" + kept_lines + "Terminal=false\n"},
      {"[Desktop Entry]\nHidden=true\n\n[Other]\nName=x", 
       "[Desktop Entry]\nHidden=true\nType=Application\nName=Ostrel\n" + exec + "\nTerminal=false\n\n[Other]\nName=x\n"},
      // No entry group: written afresh.
      {"garbage", "[Desktop Entry]\nType=Application\nName=Ostrel\n" + exec + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n"},
  };
  {
    std::lock_guard<std::mutex> lock(platform.mu);
    platform.exe = std::filesystem::path("/usr/bin/ostrel");
  }
  fs::create_directories(autostart("x").parent_path());
  for (const Case& c : cases) {
    write_file(autostart("com.tandrevik.ostrel"), c.before);
    // The inode tells whether the file was replaced: a new file moved over the old one has another
    // number, even if its text were the same.
    struct stat before {};
    ASSERT_EQ(::stat(autostart("com.tandrevik.ostrel").c_str(), &before), 0);
    EXPECT_TRUE(call(app, "save_settings", {{"settings", settings_with({{"launchAtLogin", true}})}}).ok());
    EXPECT_EQ(read_file(autostart("com.tandrevik.ostrel")), c.after) << c.before;
    struct stat after {};
    ASSERT_EQ(::stat(autostart("com.tandrevik.ostrel").c_str(), &after), 0);
    // Both sides are booleans: same inode exactly when the expected text equals the starting text.
    EXPECT_EQ(before.st_ino == after.st_ino, c.before == c.after) << "rewritten only when it changes: " << c.before;
  }
}

}  // namespace
}  // namespace ostrel::commands
