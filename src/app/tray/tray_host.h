#pragma once
// The tray icon "main-tray" as the tray service shows it. The real host is
// the indicator of the GTK shell; tests use a recording one.
//
// Thread-safety: both members may be called from any thread; the host
// carries the work out on the main thread and waits for it.

#include "app/platform.h"
#include "app/tray/tray_menu.h"

namespace ostrel::tray {

class TrayHost {
 public:
  virtual ~TrayHost() = default;

  // Hides the icon when there is one (it is never destroyed); success
  // without one.
  virtual Status hide() = 0;

  // Creates the icon on first use, otherwise replaces its whole menu, sets the
  // tooltip (best effort) and shows it. The failure text is the tray
  // service's own wording.
  virtual Status show(const TrayMenu& menu) = 0;
};

}  // namespace ostrel::tray
