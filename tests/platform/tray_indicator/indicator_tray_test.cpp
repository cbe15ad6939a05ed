// The indicator's menu as GTK holds it: menus built off the main thread reach
// it in the order their rebuilds began, and a menu of the same items is
// updated in place.
#include "platform/tray_indicator/indicator_tray.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <thread>
#include <vector>

#include "../own_display.h"
#include "app/app_state.h"
#include "platform/gtk_platform.h"
#include "support/temp_home.h"

namespace ostrel::tray_indicator {
namespace {

tray::TrayMenu menu_with(const std::vector<std::pair<std::string, bool>>& profiles) {
  std::vector<model::Profile> list;
  std::optional<model::Profile> match;
  for (const auto& [name, checked] : profiles) {
    model::Profile profile;
    profile.id = name;
    profile.name = name;
    profile.email = name + "@example.org";
    if (checked) match = profile;
    list.push_back(profile);
  }
  return tray::build_tray_menu(list, match);
}

class IndicatorTrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::shared_display().ready());
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // This thread runs the loop, as the application's main thread does.
    ASSERT_TRUE(g_main_context_acquire(nullptr));
  }
  void TearDown() override {
    settle();
    g_main_context_release(nullptr);
  }

  // Runs the loop until every queued task has run.
  void settle() {
    bool done = false;
    ASSERT_TRUE(platform_.post_to_main_thread([&] { done = true; }).ok());
    while (!done) g_main_context_iteration(nullptr, TRUE);
  }

  // The labels of the indicator's menu, a check item's behind "[x] " or "[ ] ".
  std::vector<std::string> shown_labels() {
    std::vector<std::string> labels;
    GtkMenu* menu = tray_.menu();
    if (!menu) return labels;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* child = children; child; child = child->next) {
      GtkWidget* widget = GTK_WIDGET(child->data);
      if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) continue;
      std::string label = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
      if (GTK_IS_CHECK_MENU_ITEM(widget)) {
        label = (gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget)) ? "[x] " : "[ ] ") + label;
      }
      labels.push_back(label);
    }
    g_list_free(children);
    return labels;
  }

  testing::TempHome home_;
  // No session bus: the indicator finds no tray, which changes nothing here.
  testing::ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home_.home() / "no-bus").string()};
  testing::ScopedEnv no_accessibility_{"NO_AT_BRIDGE", "1"};
  testing::ScopedEnv runtime_{"XDG_RUNTIME_DIR", home_.home().string()};
  AppState state_;
  platform::GtkPlatform platform_{state_, {"ostrel"}};
  IndicatorTray tray_{platform_.handle(), nullptr};
};

TEST_F(IndicatorTrayTest, AnEarlierRebuildNeverReplacesALaterOnesMenu) {
  const std::uint64_t older = tray_.begin_rebuild();
  const std::uint64_t newer = tray_.begin_rebuild();
  // The newer rebuild finishes first; both post from a worker, as commands do.
  std::thread worker([&] {
    // Off the main thread the menu is only queued: nothing to report yet.
    EXPECT_TRUE(tray_.show(menu_with({{"new", true}}), newer).ok());
    EXPECT_TRUE(tray_.show(menu_with({{"old", true}}), older).ok());
  });
  worker.join();
  settle();
  EXPECT_EQ(shown_labels(), (std::vector<std::string>{"Switch Git Profile", "Open Ostrel",
                                                      "[x] new  \xC2\xB7  new@example.org", "Quit Ostrel"}));
}

TEST_F(IndicatorTrayTest, AMovedCheckMarkKeepsTheMenu) {
  // Without a session bus there is no tray: the outcome says so, the menu is set all the same.
  (void)tray_.show(menu_with({{"a", true}, {"b", false}}), tray_.begin_rebuild());
  GtkMenu* before = tray_.menu();
  (void)tray_.show(menu_with({{"a", false}, {"b", true}}), tray_.begin_rebuild());
  settle();
  EXPECT_EQ(tray_.menu(), before);
  EXPECT_EQ(shown_labels(), (std::vector<std::string>{"Switch Git Profile", "Open Ostrel",
                                                      "[ ] a  \xC2\xB7  a@example.org",
                                                      "[x] b  \xC2\xB7  b@example.org", "Quit Ostrel"}));

  (void)tray_.show(menu_with({{"a", false}}), tray_.begin_rebuild());
  EXPECT_EQ(shown_labels(),
            (std::vector<std::string>{"Switch Git Profile", "Open Ostrel", "[ ] a  \xC2\xB7  a@example.org",
                                      "Quit Ostrel"}));
}

}  // namespace
}  // namespace ostrel::tray_indicator
