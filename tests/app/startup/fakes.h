/*
 * Operations on the window and the shell become short texts appended to a public ops list, so a
 * test compares sequences of strings. The two keep separate lists, so the order between them is
 * not recorded. The window also remembers its visibility and a fixed theme, so code that reads
 * them back gets what it set. The platform works inline: posted tasks finish before the post
 * returns, dialogs are already cancelled, and restarts, tray refreshes and shortcuts are kept for
 * the test to read.
 */
#pragma once

#include <functional>
// Recording stand-ins for the window and the shell, for the start-up logic.

#include <optional>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/startup/setup.h"
#include "app/window/window_host.h"

namespace ostrel::testing {

class RecordingWindow final : public window::WindowHost {
 public:
  std::vector<std::string> ops;
  // Only exists() reads this. The other methods record and succeed even when it is false, so an
  // empty ops list shows that the caller left an absent window alone.
  bool present = true;
  bool visible = false;
  std::optional<config::WindowTheme> os_theme;  // what current_theme() reports for "system"
  std::optional<config::WindowTheme> fixed;

  bool exists() override { return present; }
  bool set_skip_taskbar(bool skip) override { return note(skip ? "skip_taskbar:on" : "skip_taskbar:off"); }
  bool unminimize() override { return note("unminimize"); }
  bool show() override {
    visible = true;
    return note("show");
  }
  bool hide() override {
    visible = false;
    return note("hide");
  }
  // The time joins the text only when there is one: 4242 gives "focus@4242", kNoEventTime gives
  // plain "focus".
  bool focus(EventTime time) override { return note(time == kNoEventTime ? "focus" : "focus@" + std::to_string(time)); }
  bool run_script(const std::string& script) override { return note("script:" + script); }
  std::optional<bool> is_visible() override { return visible; }
  bool set_theme(std::optional<config::WindowTheme> theme) override {
    fixed = theme;
    return note(!theme ? "theme:system" : *theme == config::WindowTheme::kDark ? "theme:dark" : "theme:light");
  }
  // A fixed theme wins. After set_theme with no value, os_theme answers again, and it may be empty
  // too.
  std::optional<config::WindowTheme> current_theme() override { return fixed ? fixed : os_theme; }
  bool set_background_color(config::Rgba c) override { return note("background:" + hex(c)); }
  bool set_page_background_color(config::Rgba c) override { return note("page_background:" + hex(c)); }

 private:
  bool note(std::string op) {
    ops.push_back(std::move(op));
    return true;
  }
  static std::string hex(config::Rgba c) {
    char text[10];
    // Alpha is left out, so colours that differ only in alpha record the same text.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
  }
};

class RecordingShell final : public startup::StartupShell {
 public:
  std::vector<std::string> ops;
  void set_app_theme(std::optional<config::WindowTheme> theme) override {
    ops.push_back(!theme ? "app_theme:system" : *theme == config::WindowTheme::kDark ? "app_theme:dark" : "app_theme:light");
  }
  void install_close_handler() override { ops.push_back("close_handler"); }
  void show_window_unless_tray_shown(std::chrono::milliseconds wait) override {
    ops.push_back("show_unless_tray_shown:" + std::to_string(wait.count()));
  }
};

// Only what start-up reaches: the runtime settings and the restart.
class QuietPlatform final : public Platform {
 public:
  std::optional<bool> visible;
  int restarts = 0;
  Status restart_outcome;  // a failure: why the new program did not start
  std::function<void()> on_restart;
  int tray_refreshes = 0;
  std::vector<std::string> shortcuts;

  void emit_event(const std::string&, const nlohmann::json&) override {}
  Status post_to_main_thread(std::function<void()> task) override {
    task();
    return {};
  }
  DialogResult open_file_dialog(const OpenFileOptions&) override { return cancelled(); }
  DialogResult save_file_dialog(const SaveFileOptions&) override { return cancelled(); }
  DialogResult pick_folder_dialog(const PickFolderOptions&) override { return cancelled(); }
  Status refresh_tray() override {
    ++tray_refreshes;
    return {};
  }
  // Clearing here makes the list hold what is registered now, not a history of all registrations.
  void unregister_all_shortcuts() override { shortcuts.clear(); }
  Status register_shortcut(const std::string& accelerator) override {
    shortcuts.push_back(accelerator);
    return {};
  }
  Status restart_app() override { return {}; }
  Status restart_process() override {
    // The hook runs before the restart is counted or its outcome returned, so a test can look at
    // the state at that very moment.
    if (on_restart) on_restart();
    ++restarts;
    return restart_outcome;
  }
  std::optional<bool> main_window_visible() override { return visible; }
  void show_main_window(EventTime) override {}
  Result<std::filesystem::path> executable_path() override { return std::filesystem::path("/usr/bin/ostrel"); }

 private:
  static DialogResult cancelled() {
    std::promise<std::optional<std::filesystem::path>> promise;
    // The value is set before the future is handed out, so a caller's get() returns at once with
    // no path.
    promise.set_value(std::nullopt);
    return promise.get_future();
  }
};

}  // namespace ostrel::testing
