#include "platform/application.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/app_state.h"
#include "app/commands/write_gate.h"
#include "app/config/built_in_config.h"
#include "app/config/origins.h"
#include "app/startup/setup.h"
#include "app/updates/update_config.h"
#include "app/tray/tray_handlers.h"
#include "app/window/main_window.h"
#include "core/assets/web_assets.h"
#include "platform/automation/automation.h"
#include "platform/bridge.h"
#include "platform/gtk_main_window.h"
#include "platform/gtk_platform.h"
#include "platform/shortcut_service.h"
#include "platform/web_view.h"

namespace ostrel::platform {
namespace {

GdkPixbuf* icon_pixbuf(const config::RgbaImage& icon) {
  if (icon.width == 0 || icon.pixels.size() != std::size_t{icon.width} * icon.height * 4) return nullptr;
  GBytes* bytes = g_bytes_new(icon.pixels.data(), icon.pixels.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

class ShellApplication final : public startup::StartupShell {
 public:
  ShellApplication(std::vector<std::string> args, const config::BuiltInConfig& config)
      : args_(std::move(args)),
        automation_(automation::requested(args_)),
        config_(config),
        platform_(*new GtkPlatform(state_, args_)) {
    // Single-instance handling comes first: a second launch only activates us.
    app_ = gtk_application_new(config_.identifier.c_str(),
                               automation_ ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
    // A logout's SIGTERM and a terminal's Ctrl+C quit as "Quit Ostrel" does,
    // so the teardown below runs (and the tray icon's files go with it).
    for (int signal : {SIGTERM, SIGINT}) quit_signals_.push_back(g_unix_signal_add(signal, on_quit_signal, app_));
    shortcut_ = std::make_unique<ShortcutService>(
        [this](EventTime time) { tray::on_global_shortcut(platform_.handle(), tray::ShortcutKeyState::kPressed, time); });
  }

  // In the reverse order of construction: whatever holds a pointer to a
  // piece lets go of it before that piece goes.
  ~ShellApplication() override {
    platform_.close();
    if (bridge_) bridge_->attach(nullptr);
    window_.reset();
    bridge_.reset();
    g_clear_object(&context_);
    shortcut_.reset();
    for (guint source : quit_signals_) g_source_remove(source);
    g_object_unref(app_);
  }

  int run() {
    // GApplication would take our own arguments for its options: hand it the program name only.
    char* argv[] = {args_.empty() ? const_cast<char*>("ostrel") : args_[0].data(), nullptr};
    const int code = g_application_run(G_APPLICATION(app_), 1, argv);
    // Quitting: no new write to Git or to the stored files begins.
    commands::write_gate().close();
    return code;
  }

  // StartupShell
  void set_app_theme(std::optional<config::WindowTheme> theme) override { set_application_theme(theme); }
  void install_close_handler() override {
    if (!window_) return;
    window_->on_close_request([this] { return startup::on_main_window_close_requested(*window_, platform_.tray_shown()); });
  }
  void show_window_unless_tray_shown(std::chrono::milliseconds wait) override {
    platform_.when_tray_shown(wait, [this](bool shown) {
      if (!shown) platform_.show_main_window(kNoEventTime);
    });
  }

 private:
  static gboolean on_quit_signal(gpointer app) {
    g_application_quit(G_APPLICATION(app));
    return G_SOURCE_CONTINUE;
  }

  static void on_activate(GApplication*, gpointer self) {
    auto* shell = static_cast<ShellApplication*>(self);
    if (shell->started_) {
      // A second launch: it ends after handing over; we only show the window.
      shell->platform_.show_main_window(kNoEventTime);
      return;
    }
    shell->started_ = true;
    shell->start();
  }

  void start() {
    context_ = create_web_context();
    if (automation_) automation::allow(context_, [this] { return window_ ? window_->view() : nullptr; });
    bridge_ = std::make_unique<Bridge>(platform_.handle(), config_.version);
    // A path of our own that cannot be read must not stop the window: the updater gets none.
    Result<std::filesystem::path> exe = platform_.executable_path();
    updater::UpdaterConfig updater_config =
        updates::update_config(config_.updater, config_.version, exe.ok() ? exe.value() : std::filesystem::path());
    std::optional<std::string> channel_url;
    if (automation_) automation::adjust_updates(updater_config, channel_url);
    bridge_->enable_updates(std::move(updater_config), std::move(channel_url));
    WebKitWebView* view = create_web_view(context_, bridge_->content_manager(), automation_);
    window_ = std::make_unique<GtkMainWindow>(app_, view, config_.windows.front());
    if (GdkPixbuf* icon = icon_pixbuf(config_.default_window_icon)) {
      gtk_window_set_icon(window_->window(), icon);
      g_object_unref(icon);
    }
    g_signal_connect(view, "close", G_CALLBACK(on_view_close), this);
    bridge_->attach(window_.get());
    platform_.attach(window_.get(), bridge_.get(), shortcut_.get());
    webkit_web_view_load_uri(view, std::string(config::kAppStartUrl).c_str());
    startup::setup_app(platform_.handle(), *window_, *this, args_);
  }

  static void on_view_close(WebKitWebView*, gpointer self) {
    auto* shell = static_cast<ShellApplication*>(self);
    if (shell->window_) shell->window_->destroy();
  }

  std::vector<std::string> args_;
  bool automation_;
  const config::BuiltInConfig& config_;
  // Command tasks and tray activations hold these and may outlive the shell
  // (a page call waiting on ssh, say): both live until the process ends.
  AppState& state_ = *new AppState();
  GtkPlatform& platform_;
  GtkApplication* app_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  std::vector<guint> quit_signals_;
  std::unique_ptr<ShortcutService> shortcut_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<GtkMainWindow> window_;
  bool started_ = false;
};

}  // namespace

int run_application(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  Result<config::BuiltInConfig> produced = config::produce_built_in_config();
  if (!produced.ok()) {
    std::fprintf(stderr, "%s\n", produced.error().c_str());
    if (config::config_thread_failed(produced)) std::abort();
    return 101;
  }
  int code = 0;
  {
    ShellApplication shell(std::move(args), produced.value());
    code = shell.run();
  }
  // An activation or a save under way gets a few seconds to finish its
  // writes. A write still stuck then is cut before it replaces a file and
  // ends with the process, at once: it must not run on into the teardown
  // of the process's static objects.
  if (!commands::settle_writes()) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}

}  // namespace ostrel::platform
