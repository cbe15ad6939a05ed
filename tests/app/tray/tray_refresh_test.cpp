// Rebuilding the tray from the stored files and the live identity of the real git.

#include <gtest/gtest.h>

#include "app/tray/rebuild_order.h"
#include "app/tray/tray_refresh.h"
#include "support/temp_home.h"

namespace ostrel::tray {
namespace {

using namespace ostrel::testing;
// Remembers what it was asked to show; can fail like the tray service.
struct RecordingHost : TrayHost {
  std::vector<std::string> calls;
  std::vector<std::uint64_t> rebuilds;
  // Empty until the first show. A later hide does not clear it, so it holds the last menu shown
  // and not whether the tray is visible.
  std::optional<TrayMenu> shown;
  // Returned by both methods after the call has been recorded. Left at its default it lets a
  // refresh succeed.
  Status refusal;

  Status hide(std::uint64_t rebuild) override {
    calls.push_back("hide");
    rebuilds.push_back(rebuild);
    return refusal;
  }
  Status show(TrayMenu menu, std::uint64_t rebuild) override {
    calls.push_back("show");
    rebuilds.push_back(rebuild);
    shown = std::move(menu);
    return refusal;
  }
};

struct TrayRefreshTest : ::testing::Test {
  TempHome home;
  RecordingHost host;

  void SetUp() override { std::filesystem::create_directories(home.data_dir()); }
  void settings(const std::string& json) { write_file(home.data_dir() / "settings.json", json); }
  void profiles(const std::string& json) { write_file(home.data_dir() / "profiles.json", json); }
  // The value goes to the shell in single quotes, so it must not contain one.
  void git_set(const std::string& key, const std::string& value) {
    shell_output("git config --global " + key + " '" + value + "'");
  }
  // Reads the last menu without checking that there is one, so a test must first assert that a
  // menu was shown.
  std::vector<std::string> checked() {
    std::vector<std::string> ids;
    for (const TrayMenuItem& item : host.shown->items)
      if (item.checked) ids.push_back(item.id + "|" + item.text);
    return ids;
  }
};

TEST_F(TrayRefreshTest, TrayOffOnlyHides) {
  settings(R"({"trayEnabled": false})");
  profiles("not json");  // never read when the tray is off
  EXPECT_TRUE(refresh_tray(host).ok());
  EXPECT_EQ(host.calls, std::vector<std::string>{"hide"});

  // What the host returns has to come back as the result of the refresh.
  host.refusal = failure("no icon service");
  EXPECT_EQ(refresh_tray(host).error(), "no icon service");
}

TEST_F(TrayRefreshTest, MenuFollowsTheLiveIdentity) {
  profiles(R"([
  {"id": "a", "name": " Ada ", "email": "ada@example.org"},
  {"id": "b", "name": "Bo", "email": "bo@example.org"}
])");
  git_set("user.name", "Ada");
  git_set("user.email", "ada@example.org");
  EXPECT_TRUE(refresh_tray(host).ok());
  ASSERT_TRUE(host.shown);
  // The stored name " Ada " matches git's "Ada", so outer spaces do not count in the comparison,
  // while the label keeps them.
  EXPECT_EQ(checked(), std::vector<std::string>{"profile:a| Ada   \xC2\xB7  ada@example.org"});
  EXPECT_EQ(host.shown->tooltip, "Ostrel: Ada <ada@example.org>");

  // Only the name changes. The address still equals Ada's, so this shows that a matching address
  // alone does not check an item.
  git_set("user.name", "Someone Else");
  EXPECT_TRUE(refresh_tray(host).ok());
  EXPECT_EQ(checked(), std::vector<std::string>{});
  EXPECT_EQ(host.shown->tooltip, "Ostrel \xE2\x80\x94 switch Git identity");
  // Header, Open, two profiles and Quit, plus three separators.
  EXPECT_EQ(host.shown->items.size(), 8u);
}

TEST_F(TrayRefreshTest, UnreadableProfilesGiveNoProfileItems) {
  profiles("[{\"id\": ");
  settings("{ broken");  // settings fall back to the defaults: tray on
  EXPECT_TRUE(refresh_tray(host).ok());
  ASSERT_TRUE(host.shown);
  // The same five items as with no profiles at all: a broken list still gives a usable menu and no
  // error.
  EXPECT_EQ(host.shown->items.size(), 5u);

  host.refusal = failure("menu refused");
  EXPECT_EQ(refresh_tray(host).error(), "menu refused");
}

// Menus built on different threads reach the tray in any order; only the
// latest-begun rebuild's menu may stay.
TEST(RebuildOrderTest, AnOvertakenRebuildIsDropped) {
  // Taking the second number makes the first one stale although it was never taken, and a repeated
  // take fails as well. The third is higher than any taken so far and passes.
  RebuildOrder order;
  const std::uint64_t first = order.begin();
  const std::uint64_t second = order.begin();
  const std::uint64_t third = order.begin();
  EXPECT_LT(first, second);
  EXPECT_TRUE(order.take(second));
  EXPECT_FALSE(order.take(first)) << "older files than the menu shown";
  EXPECT_FALSE(order.take(second)) << "taken once";
  EXPECT_TRUE(order.take(third));
}

// A refresh that hides the tray draws from the same sequence as one that shows it, so the two can
// also be ordered against each other.
TEST_F(TrayRefreshTest, EachRefreshIsNumberedAboveTheLast) {
  EXPECT_TRUE(refresh_tray(host).ok());
  settings(R"({"trayEnabled": false})");
  EXPECT_TRUE(refresh_tray(host).ok());
  ASSERT_EQ(host.rebuilds.size(), 2u);
  EXPECT_LT(host.rebuilds[0], host.rebuilds[1]);
}

}  // namespace
}  // namespace ostrel::tray
