#pragma once
// The one piece of state shared between threads: a flag that keeps profile
// activations (page and tray) from overlapping. Thread-safe; no lock needed.

#include <atomic>
#include <utility>

namespace ostrel {

struct AppState {
  std::atomic<bool> busy{false};

  bool is_busy() const { return busy.load(); }
};

// Holds the busy flag for as long as it lives, and may be handed on (to a
// worker, say). A guard that found the flag taken holds nothing.
class [[nodiscard]] BusyGuard {
 public:
  explicit BusyGuard(AppState& state) {
    bool expected = false;
    if (state.busy.compare_exchange_strong(expected, true)) state_ = &state;
  }
  ~BusyGuard() {
    if (state_) state_->busy.store(false);
  }
  BusyGuard(BusyGuard&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  BusyGuard& operator=(BusyGuard&&) = delete;

  // True when this guard took the flag.
  bool held() const { return state_ != nullptr; }

 private:
  AppState* state_ = nullptr;
};

}  // namespace ostrel
