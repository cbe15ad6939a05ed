#pragma once
// The one lock of this process around every write to the global Git
// configuration: an activation, a folder-rule sync, the start-up repair.
// git refuses a second writer while the first holds its lock file, so two
// writes at once (a save from the window and an activation from the tray)
// would make one of them fail, or leave a folder without its rule.
//
// Thread-safety: not recursive; a holder must not take it again, so the
// functions that take it never call one another while holding it.

#include <mutex>

namespace ostrel::git {

// Held for its lifetime.
class GlobalConfigWriteLock {
 public:
  GlobalConfigWriteLock();
  GlobalConfigWriteLock(const GlobalConfigWriteLock&) = delete;
  GlobalConfigWriteLock& operator=(const GlobalConfigWriteLock&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
};

}  // namespace ostrel::git
