#pragma once
// The work that must not be cut off halfway: a profile's activation (a
// sequence of `git config --global` runs, then its reports), the saves of
// profiles and settings, and start-up's repair of the folder rules. The pools
// and threads it runs on outlive the event loop; on quit the shell closes
// the gate, so that no such work begins any more, and waits a bounded time
// for the work under way before the process ends.
//
// Thread-safety: every member may be called from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace ostrel::commands {

class WriteGate {
 public:
  // Runs `work` and answers true, or answers false without running it once
  // the gate has closed.
  template <class Fn>
  bool run(Fn&& work) {
    if (!enter()) return false;
    struct Leave {
      WriteGate& gate;
      ~Leave() { gate.leave(); }
    } leave{*this};
    work();
    return true;
  }

  // Closes the gate: no work begins from now on.
  void close();
  // A restart that did not happen: work may begin again.
  void reopen();
  // Waits until no work runs: true then, false when `limit` has passed first.
  bool wait_idle(std::chrono::milliseconds limit);

 private:
  bool enter();
  void leave();

  std::mutex mu_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
  bool closed_ = false;
};

// The process's one gate; like the pools, it is never destroyed.
WriteGate& write_gate();

// How long a quit or a restart waits for the work under way.
inline constexpr std::chrono::seconds kWritesSettleLimit{5};

// Quitting or restarting: the gate closes, the work under way gets `limit`
// to end, and a change of the global Git configuration still under way
// then is cut before its rename, so the file stays as it was. True when all
// ended in time.
bool settle_writes(std::chrono::milliseconds limit = kWritesSettleLimit);

// The process goes on after all (a restart that failed): writes may begin again.
void resume_writes();

}  // namespace ostrel::commands
