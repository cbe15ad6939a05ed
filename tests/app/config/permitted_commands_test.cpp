/*
 * Tests the built-in table of commands a page may call, and the check that reads it. The first
 * test pins the table's shape and the number of rows per plugin, so a command added or removed by
 * accident shows up. The second asks is_permitted about a key, a window label and a page address,
 * where all three have to fit.
 */
#include "app/config/permitted_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace ostrel::config {
namespace {

// The app's own page, used where the address is not what a case is about.
constexpr const char* kPage = "ostrel://localhost/index.html";

TEST(PermittedCommandsTest, TableHoldsTheGrantedRowsSortedAndForMainOnly) {
  const PermittedCommands table = PermittedCommands::built_in();
  // The per-plugin counts below add up to the same 111, so both change together when a row is
  // added.
  ASSERT_EQ(table.rows().size(), 111u);
  // Equal neighbours would pass as sorted; the row counts are what would reveal a duplicate.
  EXPECT_TRUE(std::is_sorted(table.rows().begin(), table.rows().end(),
                             [](const auto& a, const auto& b) { return a.key < b.key; }));
  std::map<std::string, int> per_set;
  for (const PermissionRow& row : table.rows()) {
    ASSERT_TRUE(row.key.starts_with("plugin:")) << row.key;
    const auto bar = row.key.find('|');
    ASSERT_NE(bar, std::string::npos) << row.key;
    // 7 is the length of "plugin:". For "plugin:app|version" the bar is at 10, so substr(7, 3)
    // gives "app".
    ++per_set[row.key.substr(7, bar - 7)];
    EXPECT_EQ(row.windows, std::vector<std::string>{"main"}) << row.key;
    EXPECT_TRUE(row.webviews.empty()) << row.key;
    EXPECT_TRUE(row.app_pages_only) << row.key;
  }
  const std::map<std::string, int> expected{
      {"app", 9},  {"autostart", 3}, {"dialog", 3},    {"event", 4},     {"global-shortcut", 4},
      {"image", 5}, {"menu", 22},     {"path", 8},      {"process", 2},   {"resources", 1},
      {"tray", 12}, {"updater", 4},   {"webview", 4},   {"window", 30}};
  // Comparing whole maps also catches a plugin that is not expected.
  EXPECT_EQ(per_set, expected);
}

TEST(PermittedCommandsTest, PermissionCheck) {
  const PermittedCommands table = PermittedCommands::built_in();
  struct Case {
    std::string key, window, url;
    bool permitted;
  };
  // Keys and labels must match exactly: a trailing space, another letter case or "main2" is
  // refused. The label with an embedded zero byte is built with its length, 6, because a C string
  // comparison would stop at the zero and see "main". For addresses, scheme and host must both fit
  // and a port is refused. "localhost@evil" has the host "evil", with "localhost" as user name.
  // The host without a slash or path is accepted.
  const std::vector<Case> cases = {
      // What the page calls.
      {"plugin:app|version", "main", kPage, true},
      {"plugin:event|listen", "main", kPage, true},
      {"plugin:event|unlisten", "main", kPage, true},
      {"plugin:window|set_theme", "main", kPage, true},
      {"plugin:window|set_background_color", "main", kPage, true},
      {"plugin:updater|check", "main", kPage, true},
      {"plugin:updater|download_and_install", "main", kPage, true},
      {"plugin:global-shortcut|register", "main", "ostrel://localhost/", true},
      {"plugin:app|version", "main", "ostrel://localhost", true},
      // Keys outside the table.
      {"plugin:window|set_title", "main", kPage, false},
      {"plugin:global-shortcut|register_all", "main", kPage, false},
      {"plugin:shell|open", "main", kPage, false},
      {"get_profiles", "main", kPage, false},
      {"plugin:window|set_theme ", "main", kPage, false},
      {"", "main", kPage, false},
      // Other windows.
      {"plugin:window|set_theme", "other", kPage, false},
      {"plugin:window|set_theme", "Main", kPage, false},
      {"plugin:window|set_theme", "main2", kPage, false},
      {"plugin:window|set_theme", "", kPage, false},
      {"plugin:window|set_theme", std::string("main\0x", 6), kPage, false},
      // Pages that are not ours.
      {"plugin:window|set_theme", "main", "https://example.com/", false},
      {"plugin:window|set_theme", "main", "http://localhost/index.html", false},
      {"plugin:window|set_theme", "main", "ostrel://localhost.example.com/", false},
      {"plugin:window|set_theme", "main", "ostrel://localhost:8080/", false},
      {"plugin:window|set_theme", "main", "ostrel://localhost@evil/", false},
      {"plugin:window|set_theme", "main", "ostrel://other/", false},
      {"plugin:window|set_theme", "main", "", false},
  };
  for (const Case& c : cases) {
    // The message names the case, as the rows carry no other label.
    EXPECT_EQ(is_permitted(table, c.key, c.window, c.url), c.permitted)
        << c.key << " from " << c.window << " at " << c.url;
  }
}

}  // namespace
}  // namespace ostrel::config
