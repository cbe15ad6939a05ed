/*
 * Checks how settings are read, repaired by defaults and saved. load_settings always gives a
 * usable value here, with a warning on stderr for text that does not parse cleanly, while
 * load_stored_settings also tells whether the file was unreadable. write_settings_file checks the
 * shortcut before it touches the disk, and moves an unreadable file aside before it writes the new
 * one. Each test needs its temporary home before the first load or save, since both look there for
 * the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "core/store/settings_store.h"
#include "support/temp_home.h"

namespace ostrel::store {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

// The reader's own message follows this prefix, so rows add just the beginning of that message.
const std::string kWarning = "Settings parse warning (using defaults for bad fields): ";

struct Loaded {
  model::AppSettings settings;
  std::string stderr_text;
};

// Keeps the settings and the warning from the same load together; a second load to fetch the text
// could print something else.
Loaded load_capturing_stderr() {
  ::testing::internal::CaptureStderr();
  model::AppSettings settings = load_settings();
  return {settings, ::testing::internal::GetCapturedStderr()};
}

TEST(SettingsStore, DefaultsWithoutAFile) {
  TempHome home;
  Loaded loaded = load_capturing_stderr();
  EXPECT_EQ(loaded.settings, model::AppSettings{});
  // The comparison above would hold whatever the defaults were, since both sides come from the
  // same type. The lines from here on fix the actual values.
  EXPECT_EQ(loaded.settings.theme, model::ThemeMode::system);
  EXPECT_FALSE(loaded.settings.launch_at_login);
  EXPECT_TRUE(loaded.settings.tray_enabled);
  EXPECT_TRUE(loaded.settings.run_in_background);
  EXPECT_EQ(loaded.settings.global_shortcut, "Ctrl+Alt+Shift+G");
  EXPECT_FALSE(loaded.settings.show_profile_in_menu_bar);
  EXPECT_EQ(loaded.stderr_text, "");
  // Loading defaults does not store them, so a missing file stays missing.
  EXPECT_FALSE(fs::exists(home.data_dir() / "settings.json"));
}

TEST(SettingsStore, DamagedFiles) {
  TempHome home;
  fs::create_directories(home.data_dir());
  // The expected result of the repeated key: trayEnabled is first true and then false, and the
  // later value counts.
  model::AppSettings dark_no_tray;
  dark_no_tray.theme = model::ThemeMode::dark;
  dark_no_tray.tray_enabled = false;
  dark_no_tray.global_shortcut = "F9";
  struct Case {
    std::string body;
    model::AppSettings expected;
    std::string warning_start;  // "" = no warning
  };
  // A repeated key costs a warning and nothing else. A value of the wrong type resets all fields,
  // so launchAtLogin and the F9 shortcut are lost with it. A byte-order mark is refused even
  // before a valid object.
  const Case cases[] = {
      {"{}", model::AppSettings{}, ""},
      {"{\"theme\":\"dark\",\"trayEnabled\":true,\"globalShortcut\":\"F9\",\"trayEnabled\":false}", dark_no_tray,
       kWarning + "duplicate field `trayEnabled`"},
      {"{\"theme\":\"dark\",\"launchAtLogin\":true,\"trayEnabled\":\"false\",\"runInBackground\":false,"
       "\"globalShortcut\":\"F9\",\"showProfileInMenuBar\":true}",
       model::AppSettings{}, kWarning + "invalid type: string \"false\", expected a boolean"},
      {"", model::AppSettings{}, kWarning + "EOF while parsing a value"},
      {"\xEF\xBB\xBF{}", model::AppSettings{}, kWarning + "expected value at line 1 column 1"},
      {"{\"theme\":\"x\xFF\"}", model::AppSettings{}, ""},  // not UTF-8: defaults, silently
  };
  for (const Case& c : cases) {
    write_file(home.data_dir() / "settings.json", c.body);
    Loaded loaded = load_capturing_stderr();
    EXPECT_EQ(loaded.settings, c.expected) << c.body;
    if (c.warning_start.empty()) {
      EXPECT_EQ(loaded.stderr_text, "") << c.body;
    } else {
      EXPECT_TRUE(loaded.stderr_text.starts_with(c.warning_start)) << loaded.stderr_text;
      EXPECT_TRUE(loaded.stderr_text.ends_with("\n"));
      // The sole line break is the last character. The text is known not to be empty by now, so
      // size() - 1 cannot wrap.
      EXPECT_EQ(loaded.stderr_text.find('\n'), loaded.stderr_text.size() - 1) << "one line";
    }
  }
}

TEST(SettingsStore, NonRegularFileGivesDefaultsWithoutWaiting) {
  TempHome home;
  fs::create_directories(home.data_dir());
  // An ordinary open for reading would wait here for a writer and block the program's start.
  ASSERT_EQ(mkfifo((home.data_dir() / "settings.json").c_str(), 0600), 0);
  EXPECT_EQ(load_capturing_stderr().settings, model::AppSettings{});
}

TEST(SettingsStore, WritingChecksTheShortcutFirst) {
  // Builds the parser's long message around the quoted text, which the rows for misplaced or
  // missing main keys share.
  auto format = [](const std::string& text) {
    return "Invalid hotkey format: \"" + text +
           "\", an hotkey should have the modifiers first and only one main key, for example: \"Shift + Alt + K\"";
  };
  struct Case {
    std::string shortcut;
    std::string error;  // "" = stored as given
  };
  // Letter case is free, and a blank shortcut is accepted. Spaces at the ends are ignored for the
  // check and left out of the message: " Ctrl+Shift " is reported as 'Ctrl+Shift'. The main key
  // must come last, so "G+Ctrl" fails.
  const Case cases[] = {
      {"  Ctrl+Shift+P  ", ""},
      {"ctrl+alt+shift+g", ""},
      {"", ""},
      {" \t ", ""},
      {"Ctrl+Shift+",
       "Invalid global shortcut 'Ctrl+Shift+': Found empty token while parsing hotkey: Ctrl+Shift+"},
      {" Ctrl+Shift ", "Invalid global shortcut 'Ctrl+Shift': " + format("Ctrl+Shift")},
      {"G+Ctrl", "Invalid global shortcut 'G+Ctrl': " + format("G+Ctrl")},
  };
  for (const Case& c : cases) {
    // A new home for each row, so the check for a missing file cannot be misled by an earlier
    // save.
    TempHome home;
    model::AppSettings settings;
    settings.theme = model::ThemeMode::light;
    settings.global_shortcut = c.shortcut;
    Status status = write_settings_file(settings);
    EXPECT_EQ(status.ok() ? "" : status.error(), c.error) << c.shortcut;
    if (c.error.empty()) {
      // Compares with the settings as given, so "  Ctrl+Shift+P  " must come back with its spaces:
      // the trimmed form is not what is stored.
      EXPECT_EQ(load_capturing_stderr().settings, settings) << c.shortcut;
    } else {
      // A refused shortcut stops the whole save, so the light theme set above is not stored
      // either.
      EXPECT_FALSE(fs::exists(home.data_dir() / "settings.json")) << c.shortcut;
    }
  }
}

TEST(SettingsStore, StoredFormIsTheEightLinePrettyObject) {
  TempHome home;
  model::AppSettings settings;
  settings.launch_at_login = true;
  settings.global_shortcut = "Alt+\"Quote\"";  // refused by the parser: nothing stored
  EXPECT_FALSE(write_settings_file(settings).ok());
  settings.global_shortcut = "Alt+'";
  ASSERT_TRUE(write_settings_file(settings).ok());
  // The full text is compared, which fixes the order of the keys, the two-space indent and the
  // absence of a final newline.
  EXPECT_EQ(read_file(home.data_dir() / "settings.json"),
            "{\n"
            "  \"theme\": \"system\",\n"
            "  \"launchAtLogin\": true,\n"
            "  \"trayEnabled\": true,\n"
            "  \"runInBackground\": true,\n"
            "  \"globalShortcut\": \"Alt+'\",\n"
            "  \"showProfileInMenuBar\": false\n"
            "}");
}

TEST(SettingsStore, ALinkedFileStaysALink) {
  TempHome home;
  const fs::path dotfiles = testing::link_to_dotfiles(home, "settings.json", "{}");

  model::AppSettings settings;
  settings.theme = model::ThemeMode::dark;
  // The save has to go through the link; putting a new file in its place would cut the settings
  // off from the linked file.
  ASSERT_TRUE(write_settings_file(settings).ok());
  EXPECT_TRUE(fs::is_symlink(home.data_dir() / "settings.json"));
  EXPECT_EQ(load_capturing_stderr().settings, settings);
  EXPECT_NE(read_file(dotfiles).find("\"theme\": \"dark\""), std::string::npos);
}

// Files of the data folder whose name starts with "settings.json.unreadable-".
std::vector<fs::path> aside_copies(const TempHome& home) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(home.data_dir())) {
    if (entry.path().filename().string().starts_with("settings.json.unreadable-")) found.push_back(entry.path());
  }
  // Left unsorted, as the tests here expect one copy at most.
  return found;
}

TEST(SettingsStore, AFileThatDoesNotReadIsMovedAsideBeforeASave) {
  model::AppSettings saved;
  saved.theme = model::ThemeMode::dark;
  struct Case {
    std::string body;  // "" with `absent`: no file
    bool absent;
    bool unreadable;
  };
  // An empty file and a missing file share the body "" but differ in outcome: the first is
  // unreadable and is moved, the second leaves nothing to keep. A repeated key still reads, so
  // that file is replaced without a copy.
  const Case cases[] = {
      {"{\"launchAtLogin\": true, \"trayEnabled\": \"yes\"}", false, true},
      {"{\"theme\": \"x\xFF\"}", false, true},  // not UTF-8
      {"", false, true},
      {"{\"trayEnabled\": false, \"trayEnabled\": true}", false, false},  // reads: the last value wins
      {"{\"theme\": \"light\"}", false, false},
      {"", true, false},
  };
  for (const Case& c : cases) {
    TempHome home;
    fs::create_directories(home.data_dir());
    if (!c.absent) write_file(home.data_dir() / "settings.json", c.body);
    ::testing::internal::CaptureStderr();
    // Runs inside the capture together with the save, because both may print. The flag must agree
    // with whether the save then makes a copy.
    EXPECT_EQ(load_stored_settings().unreadable, c.unreadable) << c.body;
    ASSERT_TRUE(write_settings_file(saved).ok()) << c.body;
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The new settings are stored in the usual form whatever was there before.
    EXPECT_EQ(read_file(home.data_dir() / "settings.json"), model::app_settings_to_pretty_json(saved));
    const std::vector<fs::path> copies = aside_copies(home);
    if (!c.unreadable) {
      EXPECT_TRUE(copies.empty()) << c.body;
      continue;
    }
    ASSERT_EQ(copies.size(), 1u) << c.body;
    // The copy holds the old text unchanged, so values such as launchAtLogin can still be taken
    // from it by hand.
    EXPECT_EQ(read_file(copies[0]), c.body);
    // Looks for part of the text, since a warning from the load may stand in the same capture.
    EXPECT_NE(err.find("moved it to"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace ostrel::store
