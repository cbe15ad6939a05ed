#pragma once
// The tray icon "main-tray" as an ayatana application indicator (a
// StatusNotifier item), or, in a tray that speaks only XEmbed, the
// indicator's fallback status icon. The indicator has no tooltip and reports
// no clicks on the icon: its title carries the tooltip text, and the menu's
// "Open Ostrel" item stands in for a double click. The fallback icon has both.
//
// Thread-safety: hide() and show() may be called from any thread (see
// TrayHost): on the main thread they work at once, from elsewhere they queue
// the work for it and do not wait. Everything else is main-thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_handle.h"
#include "app/event_time.h"
#include "app/tray/tray_host.h"

typedef struct _AppIndicator AppIndicator;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;
typedef struct _GtkStatusIcon GtkStatusIcon;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkMenu GtkMenu;

namespace ostrel::tray_indicator {

// What show() answers when neither a StatusNotifier host nor an XEmbed tray
// has the icon.
inline constexpr const char* kNoTrayText = "No system tray: no StatusNotifierWatcher on the session bus";

class IndicatorTray final : public tray::TrayHost {
 public:
  // `quit` ends the application with exit code 0 ("Quit Ostrel").
  IndicatorTray(AppHandle app, std::function<void()> quit);
  ~IndicatorTray() override;
  IndicatorTray(const IndicatorTray&) = delete;
  IndicatorTray& operator=(const IndicatorTray&) = delete;

  Status hide(std::uint64_t rebuild) override;
  Status show(tray::TrayMenu menu, std::uint64_t rebuild) override;

  // The icon counts as shown while it is not hidden and a tray has it: a
  // StatusNotifier host holds the indicator (its connection), or an XEmbed
  // tray has embedded the fallback icon.
  bool shown() const;
  // Calls `then(true)` as soon as the icon is shown (at once when it is), or
  // `then(false)` once `wait` has passed without that, and at once when there
  // is no icon. A later call replaces an earlier one still waiting.
  void when_shown(std::chrono::milliseconds wait, std::function<void(bool shown)> then);
  // The menu the icon shows; nullptr before the first show.
  GtkMenu* menu() const;
  // Main thread, as the application quits: lets go of the icon and removes
  // its files, as destruction does, for an object that workers may still
  // reach (whose later work, queued for the main thread, is refused then).
  void close();

 private:
  Status hide_now(std::uint64_t rebuild);
  Status show_now(const tray::TrayMenu& menu, std::uint64_t rebuild);
  bool update_in_place(const tray::TrayMenu& menu);
  void replace_menu(const tray::TrayMenu& menu);
  Status create_indicator();
  bool fallback_embedded() const;
  // After a change of the connection or of the fallback icon: answers a
  // waiting when_shown, and brings the window back when the icon was lost.
  void tray_changed(bool was_shown);
  void finish_waiting(bool shown);
  static void on_item_activate(void* item, void* self);
  void watch_menu_events(bool watch);
  static int on_menu_event(DbusmenuMenuitem*, const char* name, void* value, unsigned time, void* self);
  static void on_connection_changed(AppIndicator*, int connected, void* self);
  static void on_fallback_changed(GtkStatusIcon* icon, void* self);
  static void on_embedded_changed(void* icon, void* pspec, void* self);
  static int on_fallback_button(void* icon, void* event, void* self);

  AppHandle app_;
  std::function<void()> quit_;
  AppIndicator* indicator_ = nullptr;  // kept until the process ends
  std::filesystem::path icon_folder_;  // removed with us
  std::optional<bool> connected_;      // the last connection report; none yet
  GtkStatusIcon* fallback_ = nullptr;  // the indicator's, while it has fallen back
  tray::TrayMenu applied_;             // the menu the widgets show
  std::vector<GtkWidget*> widgets_;    // one per item of applied_, owned by the menu
  std::function<void(bool)> awaiting_shown_;
  unsigned wait_source_ = 0;
  EventTime click_time_ = kNoEventTime;  // of the panel's click being handled
};

}  // namespace ostrel::tray_indicator
