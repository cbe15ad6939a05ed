#pragma once
// The one piece of state shared between threads: a flag that keeps profile
// activations (page and tray) from overlapping. Thread-safe; no lock needed.

#include <atomic>

namespace ostrel {

struct AppState {
  std::atomic<bool> busy{false};

  // Takes the flag; false when someone else already holds it.
  bool try_take() {
    bool expected = false;
    return busy.compare_exchange_strong(expected, true);
  }
  void release() { busy.store(false); }
  bool is_busy() const { return busy.load(); }
};

}  // namespace ostrel
