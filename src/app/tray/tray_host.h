#pragma once
// The tray icon "main-tray" as the tray service shows it. The real host is
// the indicator of the GTK shell; tests use a recording one.
//
// Thread-safety: every member may be called from any thread. On the main
// thread the host does the work at once and answers its outcome; from any
// other thread it queues the work for the main thread and answers success
// without waiting (the callers there ignore the outcome).

#include <cstdint>

#include "app/platform.h"
#include "app/tray/rebuild_order.h"
#include "app/tray/tray_menu.h"

namespace ostrel::tray {

class TrayHost {
 public:
  virtual ~TrayHost() = default;

  // Numbers a rebuild as it begins, before it reads anything.
  std::uint64_t begin_rebuild() { return order_.begin(); }

  // Hides the icon when there is one (it is never destroyed); success
  // without one. Dropped when a later rebuild has already been applied.
  virtual Status hide(std::uint64_t rebuild) = 0;

  // Creates the icon on first use, otherwise replaces its whole menu, sets the
  // tooltip (best effort) and shows it. The failure text is the tray
  // service's own wording. Dropped when a later rebuild has already been
  // applied.
  virtual Status show(TrayMenu menu, std::uint64_t rebuild) = 0;

 protected:
  // True when the rebuild is to be applied: no later one has been.
  bool take(std::uint64_t rebuild) { return order_.take(rebuild); }

 private:
  RebuildOrder order_;
};

}  // namespace ostrel::tray
