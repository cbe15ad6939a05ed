#pragma once
// The page bridge: command calls and shell operations from the page, events to
// it. Main thread only, except where noted. The wire format and the globals
// the page sees are described in bridge_names.h.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "app/app_handle.h"
#include "app/updates/update_operations.h"
#include "platform/gtk_main_window.h"
#include "platform/shell_operations.h"

namespace ostrel::platform {

class Bridge final : public ShellOperationTarget {
 public:
  Bridge(AppHandle app, std::string version);
  ~Bridge() override;
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // The content manager to build the web view with: the bridge script and the
  // message handler are installed in it.
  WebKitUserContentManager* content_manager() const { return manager_; }

  // The window whose page talks through this bridge: set once it exists, and
  // set to nullptr before it goes, since the window dies before the bridge.
  void attach(GtkMainWindow* window);

  // Turns the updater operations on; `channel_url`, when set, replaces the
  // address the page asks fetch_update_channel for (automation runs only).
  void enable_updates(updater::UpdaterConfig config, std::optional<std::string> channel_url);

  // Sends `event` with `payload` to every listener of the page.
  void emit(const std::string& event, const nlohmann::json& payload);

  // ShellOperationTarget
  std::string app_version() override { return version_; }
  std::uint64_t add_listener(const std::string& event) override;
  void remove_listener(const std::string& event, std::uint64_t id) override;
  bool set_window_theme(std::optional<config::WindowTheme> theme) override;
  bool set_window_background(config::Rgba color) override;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  void handle(const std::string& text, JSCContext* context, WebKitScriptMessageReply* reply);

  AppHandle app_;
  std::string version_;
  std::string frame_key_;  // what the top frame's bridge script sends with every call
  WebKitUserContentManager* manager_ = nullptr;
  GtkMainWindow* window_ = nullptr;
  std::uint64_t next_listener_ = 1;
  std::map<std::uint64_t, std::string> listeners_;  // id -> event
  std::unique_ptr<updates::UpdateOperations> updates_;
  std::optional<std::string> channel_url_;
};

}  // namespace ostrel::platform
