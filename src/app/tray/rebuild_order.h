#pragma once
// Tray rebuilds may overlap: each reads the stored files and git on its
// caller's thread and hands the finished menu to the main thread, where they
// can arrive out of order. Numbering them when they begin lets the tray take a
// rebuild's result only when no later rebuild's result was taken before it.
//
// Thread-safety: both members may be called from any thread.

#include <atomic>
#include <cstdint>

namespace ostrel::tray {

class RebuildOrder {
 public:
  // The number of a rebuild that begins now, above every earlier one.
  std::uint64_t begin() { return ++begun_; }

  // True when `rebuild` is later than every rebuild taken so far, and it is
  // then the latest; false for a result that a later rebuild's has overtaken.
  bool take(std::uint64_t rebuild) {
    std::uint64_t latest = taken_.load();
    while (rebuild > latest) {
      if (taken_.compare_exchange_weak(latest, rebuild)) return true;
    }
    return false;
  }

 private:
  std::atomic<std::uint64_t> begun_{0};
  std::atomic<std::uint64_t> taken_{0};
};

}  // namespace ostrel::tray
