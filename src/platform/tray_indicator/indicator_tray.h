#pragma once
// The tray icon "main-tray" as an ayatana application indicator (a
// StatusNotifier item). The indicator has no tooltip and reports no clicks on
// the icon: its title carries the tooltip text, and the menu's "Open Ostrel"
// item stands in for a double click.
//
// Thread-safety: hide() and show() may be called from any thread; the GTK work
// runs on the main thread and the caller waits for it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/app_handle.h"
#include "app/event_time.h"
#include "app/tray/tray_host.h"

typedef struct _AppIndicator AppIndicator;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace ostrel::tray_indicator {

class IndicatorTray final : public tray::TrayHost {
 public:
  // `quit` ends the application with exit code 0 ("Quit Ostrel").
  IndicatorTray(AppHandle app, std::function<void()> quit);
  ~IndicatorTray() override;
  IndicatorTray(const IndicatorTray&) = delete;
  IndicatorTray& operator=(const IndicatorTray&) = delete;

  Status hide() override;
  Status show(const tray::TrayMenu& menu) override;

  // Main thread only. The icon counts as shown only while a tray host holds
  // it (the indicator's connection) and it is not hidden.
  bool shown() const;
  // Calls `then(shown())` once a host has answered the icon: at once when
  // one has or when there is no icon, else at the indicator's next
  // connection report. A later call replaces an earlier one still waiting.
  void when_host_known(std::function<void(bool shown)> then);

 private:
  Status show_on_main(const tray::TrayMenu& menu);
  Status create_indicator();
  static void on_item_activate(void* item, void* self);
  void watch_menu_events(bool watch);
  static int on_menu_event(DbusmenuMenuitem*, const char* name, void* value, unsigned time, void* self);
  static void on_connection_changed(AppIndicator*, int connected, void* self);

  AppHandle app_;
  std::function<void()> quit_;
  AppIndicator* indicator_ = nullptr;  // main thread only; kept until the process ends
  std::filesystem::path icon_folder_;  // removed with us
  std::optional<bool> connected_;      // the last connection report; none yet
  std::function<void(bool)> awaiting_host_;
  EventTime click_time_ = kNoEventTime;  // of the panel's click being handled
};

// Success when a StatusNotifier host is on the session bus, else why not.
Status tray_host_missing();

}  // namespace ostrel::tray_indicator
