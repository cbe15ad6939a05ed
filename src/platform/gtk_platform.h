#pragma once
// The GTK implementation of the platform interface the commands, the tray and
// the shortcut use. Any thread may call it; window, dialog and page work is
// carried out on the main thread in the order it was requested.

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <type_traits>
#include <vector>

#include "app/app_handle.h"
#include "app/platform.h"
#include "platform/bridge.h"
#include "platform/gtk_main_window.h"
#include "platform/shortcut_service.h"
#include "platform/tray_service.h"

namespace ostrel::platform {

class GtkPlatform final : public Platform {
 public:
  // `args`: the process's command line, program first, used for a restart.
  GtkPlatform(AppState& state, std::vector<std::string> args);

  // Wiring once the pieces exist (main thread, before the loop serves calls).
  void attach(GtkMainWindow* window, Bridge* bridge, ShortcutService* shortcut);
  // Main thread, once the event loop has ended and before the pieces go: the
  // main-thread queue closes, the pieces are let go and the tray icon goes.
  // Workers may call the platform afterwards; what they ask of the main
  // thread is refused.
  void close();
  AppHandle handle() { return AppHandle{*this, state_}; }

  void emit_event(const std::string& name, const nlohmann::json& payload) override;
  Status post_to_main_thread(std::function<void()> task) override;
  bool on_main_thread() const override;
  DialogResult open_file_dialog(const OpenFileOptions& options) override;
  DialogResult save_file_dialog(const SaveFileOptions& options) override;
  DialogResult pick_folder_dialog(const PickFolderOptions& options) override;
  Status refresh_tray() override;
  void unregister_all_shortcuts() override;
  Status register_shortcut(const std::string& accelerator) override;
  Status restart_app() override;
  Status restart_process() override;
  std::optional<bool> main_window_visible() override;
  void show_main_window(EventTime time) override;
  Result<std::filesystem::path> executable_path() override;

  // Main thread only: whether a tray shows the icon, and a call once one
  // does or `wait` has passed (TrayService).
  bool tray_shown() const { return tray_.shown(); }
  void when_tray_shown(std::chrono::milliseconds wait, std::function<void(bool shown)> then) {
    tray_.when_shown(wait, std::move(then));
  }

 private:
  // Runs `fn` on the main thread and waits for its result; `closing` when the
  // shell has closed its main-thread queue and the task was refused or
  // dropped unrun.
  template <class Fn, class R = std::invoke_result_t<Fn&>>
  R wait_on_main(Fn fn, R closing) {
    auto future = run_on_main_thread(std::move(fn));
    if (!future.ok()) return closing;
    try {
      return future.value().get();
    } catch (const std::future_error&) {
      return closing;
    }
  }

  AppState& state_;
  std::vector<std::string> args_;
  Result<std::filesystem::path> executable_;
  GtkMainWindow* window_ = nullptr;
  Bridge* bridge_ = nullptr;
  ShortcutService* shortcut_ = nullptr;
  TrayService tray_;
};

}  // namespace ostrel::platform
