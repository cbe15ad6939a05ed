// The window takes its settings from the built-in record, asked through GTK
// itself, on an Xvfb of the test's own.
#include "platform/gtk_main_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/config/main_window_settings.h"
#include "own_display.h"
#include "support/temp_home.h"

namespace ostrel::platform {
namespace {

// Builds real windows from settings records and reads the result back through GTK. The fixture's
// environment members are set before SetUp starts GTK, and a test's window object is destroyed
// before TearDown drops the application. One test checks the unchanged built-in record, the other
// alters a single setting per window.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before gtk_init_check: the first call starts Xvfb and sets DISPLAY, which GTK
    // reads to find its server.
    ASSERT_TRUE(shared_display().ready());
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    app_ = gtk_application_new("com.tandrevik.ostrel.windowtest", G_APPLICATION_NON_UNIQUE);
    // Windows join an application only after its start-up.
    ASSERT_TRUE(g_application_register(G_APPLICATION(app_), nullptr, nullptr));
  }
  // Also runs when SetUp stopped early; g_clear_object does nothing while app_ is still null.
  void TearDown() override { g_clear_object(&app_); }

  std::unique_ptr<GtkMainWindow> window_with(const config::MainWindowSettings& settings) {
    return std::make_unique<GtkMainWindow>(app_, WEBKIT_WEB_VIEW(webkit_web_view_new()), settings);
  }

  // Declared ahead of bus_, whose value is a path inside this folder; members are built in
  // declaration order.
  testing::TempHome home_;
  // No session bus and no accessibility bus: nothing outlives the test.
  testing::ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home_.home() / "no-bus").string()};
  testing::ScopedEnv no_accessibility_{"NO_AT_BRIDGE", "1"};
  GtkApplication* app_ = nullptr;
};

TEST_F(MainWindowTest, TheBuiltInRecordShapesTheHiddenWindow) {
  const config::MainWindowSettings settings = config::main_window_settings();
  auto main = window_with(settings);
  GtkWindow* w = main->window();
  EXPECT_EQ(main->label(), "main");
  EXPECT_STREQ(gtk_window_get_title(w), "Ostrel");
  int width = 0, height = 0;
  gtk_window_get_default_size(w, &width, &height);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 800);
  // The minimum size is a size request on the web view, not on the window, so it is read from
  // there.
  gtk_widget_get_size_request(GTK_WIDGET(main->view()), &width, &height);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(height, 520);
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(w)));
  EXPECT_TRUE(gtk_window_get_resizable(w) && gtk_window_get_deletable(w) && gtk_window_get_decorated(w));
  EXPECT_TRUE(gtk_window_get_accept_focus(w) && gtk_window_get_focus_on_map(w));
  EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(w));
}

TEST_F(MainWindowTest, EachSettingGtkCanApplyReachesTheWindow) {
  struct Case {
    const char* name;
    std::function<void(config::MainWindowSettings&)> change;
    std::function<bool(GtkWindow*)> applied;
  };
  // Where the test above checks the same property, the change goes against the value found there,
  // so a setting that is ignored shows up: resizable is true there and false here.
  const Case cases[] = {
      {"resizable", [](auto& s) { s.resizable = false; }, [](GtkWindow* w) { return !gtk_window_get_resizable(w); }},
      {"closable", [](auto& s) { s.closable = false; }, [](GtkWindow* w) { return !gtk_window_get_deletable(w); }},
      {"decorations", [](auto& s) { s.decorations = false; },
       [](GtkWindow* w) { return !gtk_window_get_decorated(w); }},
      {"focusable", [](auto& s) { s.focusable = false; },
       [](GtkWindow* w) { return !gtk_window_get_accept_focus(w); }},
      {"focus", [](auto& s) { s.focus = false; }, [](GtkWindow* w) { return !gtk_window_get_focus_on_map(w); }},
      {"skip taskbar", [](auto& s) { s.skip_taskbar = true; },
       [](GtkWindow* w) { return gtk_window_get_skip_taskbar_hint(w) != FALSE; }},
      {"centered", [](auto& s) { s.centered = true; },
       [](GtkWindow* w) {
         GtkWindowPosition position = GTK_WIN_POS_NONE;
         // GTK has no getter for this placement policy, so it is read as a property;
         // gtk_window_get_position gives coordinates instead.
         g_object_get(w, "window-position", &position, nullptr);
         return position == GTK_WIN_POS_CENTER;
       }},
      {"title", [](auto& s) { s.title = "Other"; },
       [](GtkWindow* w) { return std::string(gtk_window_get_title(w)) == "Other"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case keeps an earlier change from adding to a later one.
    config::MainWindowSettings settings = config::main_window_settings();
    c.change(settings);
    auto main = window_with(settings);
    EXPECT_TRUE(c.applied(main->window()));
  }
}

}  // namespace
}  // namespace ostrel::platform
