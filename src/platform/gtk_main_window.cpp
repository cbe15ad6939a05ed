/*
 * Wraps one GTK window and its web view, and keeps the application-wide dark preference. The
 * constructor applies the settings and connects the signals; afterwards each operation first
 * checks that the widget it needs still exists and answers false or nullopt if not. The widgets
 * can die before this object does: on_destroy then clears both pointers, which is what those
 * checks rely on. Theme calls go through to the two free functions, because the setting belongs to
 * the application and not to the window.
 */
#include "platform/gtk_main_window.h"

#include <cctype>
#include <cstdio>

namespace ostrel::platform {
namespace {

// The dark preference as it stood before set_application_theme first wrote to it. It has to be
// kept, since the write replaces the only other copy.
struct SystemTheme {
  bool captured = false;
  gboolean prefer_dark = FALSE;
};

SystemTheme& system_theme() {
  static SystemTheme theme;
  return theme;
}

// Scales 0..255 channels to GDK's 0..1 range: 255 becomes 1.0 and 51 becomes 0.2.
GdkRGBA to_gdk(config::Rgba color) {
  return GdkRGBA{color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0};
}

}  // namespace

void set_application_theme(std::optional<config::WindowTheme> theme) {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  SystemTheme& system = system_theme();
  // Captured once only. Reading it again on a later call would take our own override for the
  // system's choice, and nullopt could no longer restore it.
  if (!system.captured) {
    g_object_get(settings, "gtk-application-prefer-dark-theme", &system.prefer_dark, nullptr);
    system.captured = true;
  }
  gboolean dark = theme ? (*theme == config::WindowTheme::kDark) : system.prefer_dark;
  g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
}

// Dark if either the preference is set or the theme's name ends in "-dark" in any letter case, so
// "Adwaita-dark" counts even with the preference off. nullopt means there are no GTK settings, as
// without a display.
std::optional<config::WindowTheme> application_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return std::nullopt;
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  std::string theme_name = name ? name : "";
  g_free(name);
  for (char& c : theme_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The size test comes first because the subtraction is unsigned: a name of three characters
  // would wrap round to a huge position and make compare throw.
  const bool dark_theme = theme_name.size() >= 5 && theme_name.compare(theme_name.size() - 5, 5, "-dark") == 0;
  return prefer_dark || dark_theme ? config::WindowTheme::kDark : config::WindowTheme::kLight;
}

GtkMainWindow::GtkMainWindow(GtkApplication* app, WebKitWebView* view, const config::MainWindowSettings& settings)
    : label_(settings.label), view_(view) {
  window_ = gtk_application_window_new(app);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, settings.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(settings.width), static_cast<int>(settings.height));
  // The minimum goes on the view: a window cannot be made smaller than its child requests, so the
  // view's minimum limits the window too.
  gtk_widget_set_size_request(GTK_WIDGET(view_), static_cast<int>(settings.min_width),
                              static_cast<int>(settings.min_height));
  if (settings.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_focus_on_map(window, settings.focus);
  gtk_window_set_accept_focus(window, settings.focusable);
  gtk_window_set_keep_above(window, settings.always_on_top);
  gtk_window_set_keep_below(window, settings.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
  if (settings.visible_on_all_workspaces) gtk_window_stick(window);
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  // Must exist before set_background_color below, which loads its rule into it. It is added to
  // this window's own style context, so the rule does not reach other windows.
  background_css_ = gtk_css_provider_new();
  gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(background_css_),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  set_background_color(settings.background_color);
  set_page_background_color(settings.background_color);
  // Without a configured theme the application's preference is left untouched.
  if (settings.theme) set_theme(settings.theme);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
}

// The handlers are disconnected first, so that destroying the window does not call on_destroy on
// an object being torn down. If the window went earlier, window_ is already null and only the CSS
// provider is left to release.
GtkMainWindow::~GtkMainWindow() {
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
  g_clear_object(&background_css_);
}

// Goes straight to destruction: no delete-event is sent, so close_handler_ is not asked.
// on_destroy is still connected here and clears the pointers.
void GtkMainWindow::destroy() {
  if (window_) gtk_widget_destroy(window_);
}

gboolean GtkMainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  // TRUE stops GTK's default handling, which would destroy the window. With no handler set, the
  // close goes ahead.
  return window->close_handler_ && window->close_handler_() ? TRUE : FALSE;
}

void GtkMainWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkMainWindow*>(self);
  window->window_ = nullptr;
  window->view_ = nullptr;
}

bool GtkMainWindow::set_skip_taskbar(bool skip) {
  if (!window_) return false;
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), skip);
  return true;
}

bool GtkMainWindow::unminimize() {
  if (!window_) return false;
  gtk_window_deiconify(GTK_WINDOW(window_));
  return true;
}

bool GtkMainWindow::show() {
  if (!window_) return false;
  gtk_widget_show(window_);
  return true;
}

bool GtkMainWindow::hide() {
  if (!window_) return false;
  // A window put away before it was ever shown (a hidden start) still gets
  // its native window, unmapped, so the desktop can find it.
  gtk_widget_realize(window_);
  gtk_widget_hide(window_);
  return true;
}

bool GtkMainWindow::focus(EventTime time) {
  if (!window_) return false;
  // With the input's time a window manager that prevents focus stealing
  // lets the window take the focus it was asked for.
  gtk_window_present_with_time(GTK_WINDOW(window_), time);
  return true;
}

bool GtkMainWindow::run_script(const std::string& script) {
  if (!view_) return false;
  // Nobody waits for the script: there is no callback, so true means only that it was handed to
  // the view, not that it ran or succeeded.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return true;
}

std::optional<bool> GtkMainWindow::is_visible() {
  if (!window_) return std::nullopt;
  return gtk_widget_get_visible(window_) != FALSE;
}

bool GtkMainWindow::set_theme(std::optional<config::WindowTheme> theme) {
  // GTK 3 has one theme per application; the window follows it.
  if (!window_) return false;
  set_application_theme(theme);
  return true;
}

std::optional<config::WindowTheme> GtkMainWindow::current_theme() {
  if (!window_) return std::nullopt;
  return application_theme();
}

bool GtkMainWindow::set_background_color(config::Rgba color) {
  if (!window_) return false;
  char css[96];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u,%u,%u,%.3f); }", color.r, color.g,
                color.b, color.a / 255.0);
  // Loading replaces the provider's earlier contents, so repeated calls do not pile up rules.
  return gtk_css_provider_load_from_data(background_css_, css, -1, nullptr) != FALSE;
}

bool GtkMainWindow::set_page_background_color(config::Rgba color) {
  if (!view_) return false;
  GdkRGBA rgba = to_gdk(color);
  webkit_web_view_set_background_color(view_, &rgba);
  return true;
}

}  // namespace ostrel::platform
