#pragma once
// The GTK implementation of the platform interface the commands, the tray and
// the shortcut use. Any thread may call it; window, dialog and page work is
// carried out on the main thread in the order it was requested.

#include <filesystem>
#include <string>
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
  AppHandle handle() { return AppHandle{*this, state_}; }

  void emit_event(const std::string& name, const nlohmann::json& payload) override;
  Status post_to_main_thread(std::function<void()> task) override;
  DialogResult open_file_dialog(const OpenFileOptions& options) override;
  DialogResult save_file_dialog(const SaveFileOptions& options) override;
  DialogResult pick_folder_dialog(const PickFolderOptions& options) override;
  Status refresh_tray() override;
  void unregister_all_shortcuts() override;
  Status register_shortcut(const std::string& accelerator) override;
  void restart_app() override;
  void restart_process() override;
  std::optional<bool> main_window_visible() override;
  void show_main_window(EventTime time) override;
  Result<std::filesystem::path> executable_path() override;

  // Main thread only: whether a tray host holds the icon, and a call once
  // one has answered (TrayService).
  bool tray_shown() const { return tray_.shown(); }
  void when_tray_known(std::function<void(bool shown)> then) { tray_.when_host_known(std::move(then)); }

 private:
  AppState& state_;
  std::vector<std::string> args_;
  Result<std::filesystem::path> executable_;
  GtkMainWindow* window_ = nullptr;
  Bridge* bridge_ = nullptr;
  ShortcutService* shortcut_ = nullptr;
  TrayService tray_;
};

}  // namespace ostrel::platform
