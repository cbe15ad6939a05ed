#pragma once
// The window "main": a GtkWindow holding the web view. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/config/main_window_settings.h"
#include "app/window/window_host.h"

namespace ostrel::platform {

class GtkMainWindow final : public window::WindowHost {
 public:
  // Creates the window hidden around `view` (which it then owns), with every
  // setting that GTK 3 can apply to it.
  GtkMainWindow(GtkApplication* app, WebKitWebView* view, const config::MainWindowSettings& settings);
  ~GtkMainWindow() override;
  GtkMainWindow(const GtkMainWindow&) = delete;
  GtkMainWindow& operator=(const GtkMainWindow&) = delete;

  const std::string& label() const { return label_; }
  WebKitWebView* view() const { return view_; }
  GtkWindow* window() const { return window_ ? GTK_WINDOW(window_) : nullptr; }

  // Asked on a close request; true cancels the close.
  void on_close_request(std::function<bool()> handler) { close_handler_ = std::move(handler); }

  // Destroys the window (the web view's own close request).
  void destroy();

  bool exists() override { return window_ != nullptr; }
  bool set_skip_taskbar(bool skip) override;
  bool unminimize() override;
  bool show() override;
  bool hide() override;
  bool focus(EventTime time) override;
  bool run_script(const std::string& script) override;
  std::optional<bool> is_visible() override;
  bool set_theme(std::optional<config::WindowTheme> theme) override;
  std::optional<config::WindowTheme> current_theme() override;
  bool set_background_color(config::Rgba color) override;
  bool set_page_background_color(config::Rgba color) override;

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  std::string label_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkCssProvider* background_css_ = nullptr;
  std::function<bool()> close_handler_;
};

// The application-wide theme (GTK's dark-theme preference, which the web view's
// prefers-color-scheme follows); nullopt restores the system's own choice.
void set_application_theme(std::optional<config::WindowTheme> theme);
std::optional<config::WindowTheme> application_theme();

}  // namespace ostrel::platform
