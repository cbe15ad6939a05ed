#pragma once
// The tray icon and its profile menu. Thread-safety: refresh() may be called
// from any thread; it reads the stored files on the caller's thread and, off
// the main thread, does not wait for the menu to be applied.

#include <chrono>
#include <functional>
#include <utility>

#include "app/app_handle.h"
#include "app/platform.h"
#include "platform/tray_indicator/indicator_tray.h"

namespace ostrel::platform {

class TrayService {
 public:
  explicit TrayService(AppHandle app);

  // Rebuilds the menu and tooltip from the stored files and the live identity,
  // or hides the icon when the tray is off.
  Status refresh();

  // Main thread only; see IndicatorTray.
  bool shown() const { return indicator_.shown(); }
  void close() { indicator_.close(); }
  void when_shown(std::chrono::milliseconds wait, std::function<void(bool shown)> then) {
    indicator_.when_shown(wait, std::move(then));
  }

 private:
  tray_indicator::IndicatorTray indicator_;
};

}  // namespace ostrel::platform
