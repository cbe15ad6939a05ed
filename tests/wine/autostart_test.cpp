// Start at login through the current user's "Run" registry value.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/app_handle.h"
#include "app/commands/autostart.h"
#include "core/base/win/wide_text.h"

namespace ostrel {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Stands in for the desktop shell. Of its answers, the executable path is the one these tests
// vary; the other overrides do nothing and return fixed or default results.
class ExePlatform final : public Platform {
 public:
  // Public so that a test can put another path, or a failure, in its place between two calls.
  Result<std::filesystem::path> exe = std::filesystem::path(L"C:\\Program Files\\Ostrel\\ostrel.exe");

  void emit_event(const std::string&, const nlohmann::json&) override {}
  Status post_to_main_thread(std::function<void()>) override { return {}; }
  DialogResult open_file_dialog(const OpenFileOptions&) override { return {}; }
  DialogResult save_file_dialog(const SaveFileOptions&) override { return {}; }
  DialogResult pick_folder_dialog(const PickFolderOptions&) override { return {}; }
  Status refresh_tray() override { return {}; }
  void unregister_all_shortcuts() override {}
  Status register_shortcut(const std::string&) override { return {}; }
  Status restart_app() override { return {}; }
  Status restart_process() override { return {}; }
  std::optional<bool> main_window_visible() override { return false; }
  void show_main_window(EventTime) override {}
  Result<std::filesystem::path> executable_path() override { return exe; }
};

// Gives nullopt when the read fails, which covers a missing value and also one too long for the
// 1024-character buffer. RRF_RT_ANY lets other value types through, so that a value of the wrong
// type shows up as the marker text instead of passing for a missing one.
std::optional<std::wstring> run_value(const wchar_t* name) {
  wchar_t data[1024] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, name, RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS) return {};
  if (type != REG_SZ) return L"<not REG_SZ>";
  return std::wstring(data);
}

// Creates the key when it does not exist yet. The ASSERT leaves this helper alone, not the test
// that called it. The size passed on is in bytes and includes the terminating null: the 16
// characters of "C:\old\app.exe" with its quotes make 17 * 2 = 34.
void set_run_value(const wchar_t* name, const std::wstring& data) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

// Each test starts with four stale values in the current user's real registry key. Three have
// names that apply_launch_at_login manages; "other-app" stands for a foreign program whose value
// has to survive.
class RunValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* name : {L"ostrel-new", L"Ostrel", L"com.tandrevik.ostrel", L"other-app"}) {
      set_run_value(name, L"\"C:\\old\\app.exe\"");
    }
  }
  // Results of the deletes are ignored because a test may already have removed some of the names.
  void TearDown() override {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      for (const wchar_t* name : {L"ostrel-new", L"Ostrel", L"com.tandrevik.ostrel", L"other-app"}) {
        ::RegDeleteValueW(key, name);
      }
      ::RegCloseKey(key);
    }
  }
  ExePlatform platform;
  AppState state;
  // Declared after platform and state because members are initialized in order and this one is
  // built from both.
  AppHandle app{platform, state};
};

// The current name is seeded with an old path too, so this also shows that a stale value is
// overwritten.
TEST_F(RunValueTest, OnWritesTheQuotedExecutableWithBackgroundAndDropsOldNames) {
  EXPECT_TRUE(commands::apply_launch_at_login(app, true).ok());
  EXPECT_EQ(run_value(L"com.tandrevik.ostrel"), L"\"C:\\Program Files\\Ostrel\\ostrel.exe\" --background");
  EXPECT_EQ(run_value(L"ostrel-new"), std::nullopt);
  EXPECT_EQ(run_value(L"Ostrel"), std::nullopt);
  EXPECT_EQ(run_value(L"other-app"), L"\"C:\\old\\app.exe\"");
}

TEST_F(RunValueTest, OffRemovesEveryNameAndWritesNone) {
  EXPECT_TRUE(commands::apply_launch_at_login(app, false).ok());
  for (const wchar_t* name : {L"ostrel-new", L"Ostrel", L"com.tandrevik.ostrel"}) {
    EXPECT_EQ(run_value(name), std::nullopt);
  }
  EXPECT_EQ(run_value(L"other-app"), L"\"C:\\old\\app.exe\"");
  // Again with nothing left to delete: still no failure.
  EXPECT_TRUE(commands::apply_launch_at_login(app, false).ok());
}

// The key's last write time, which every set or delete of a value moves on.
FILETIME last_written() {
  HKEY key = nullptr;
  FILETIME time{};
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &time);
    ::RegCloseKey(key);
  }
  return time;
}

// The first call changes the stale value, so the key's time is taken after it. The pause lets the
// clock move on: had the second call written the same text again, the two times would differ.
TEST_F(RunValueTest, AValueThatAlreadySaysWhatItShouldIsLeftAlone) {
  EXPECT_TRUE(commands::apply_launch_at_login(app, true).ok());
  const FILETIME before = last_written();
  ::Sleep(50);
  EXPECT_TRUE(commands::apply_launch_at_login(app, true).ok());
  const FILETIME after = last_written();
  EXPECT_EQ(::CompareFileTime(&before, &after), 0) << "nothing was written";
  EXPECT_EQ(run_value(L"com.tandrevik.ostrel"), L"\"C:\\Program Files\\Ostrel\\ostrel.exe\" --background");

  // A moved program makes the stored text differ, so this time it is written. The new path has no
  // space and is still expected in quotes.
  platform.exe = std::filesystem::path(L"D:\\Moved\\ostrel.exe");
  EXPECT_TRUE(commands::apply_launch_at_login(app, true).ok());
  EXPECT_EQ(run_value(L"com.tandrevik.ostrel"), L"\"D:\\Moved\\ostrel.exe\" --background");
}

// The failure must not keep the seeded value, or Windows would go on starting the old path at
// login.
TEST_F(RunValueTest, UnknownExecutableLeavesNoValue) {
  platform.exe = failure("no module path");
  EXPECT_EQ(commands::apply_launch_at_login(app, true).error(), "Could not resolve exe path: no module path");
  EXPECT_EQ(run_value(L"com.tandrevik.ostrel"), std::nullopt);
}

}  // namespace
}  // namespace ostrel
