/*
 * Counts the work under way and refuses new work once closed, with both the count and the flag
 * under one mutex. Closing has to come before waiting, as an open gate could let work in right
 * after the count reached zero.
 */
#include "app/commands/write_gate.h"

#include "core/git/global_config_writer.h"

namespace ostrel::commands {

bool WriteGate::enter() {
  std::lock_guard<std::mutex> lock(mu_);
  // Test and count share one lock, so after close() work is either counted or refused.
  if (closed_) return false;
  ++running_;
  return true;
}

void WriteGate::leave() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    --running_;
  }
  idle_.notify_all();
}

void WriteGate::close() {
  std::lock_guard<std::mutex> lock(mu_);
  closed_ = true;
}

void WriteGate::reopen() {
  std::lock_guard<std::mutex> lock(mu_);
  closed_ = false;
}

bool WriteGate::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mu_);
  return idle_.wait_for(lock, limit, [this] { return running_ == 0; });
}

WriteGate& write_gate() {
  static WriteGate* gate = new WriteGate();
  return *gate;
}

bool settle_writes(std::chrono::milliseconds limit) {
  write_gate().close();
  if (write_gate().wait_idle(limit)) return true;
  git::cut_global_config_writes();
  return false;
}

void resume_writes() {
  // Git writes are allowed again before the gate opens, so newly admitted work does not meet the
  // cut.
  git::resume_global_config_writes();
  write_gate().reopen();
}

}  // namespace ostrel::commands
