#include "app/commands/write_gate.h"

namespace ostrel::commands {

bool WriteGate::enter() {
  std::lock_guard<std::mutex> lock(mu_);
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

bool WriteGate::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mu_);
  return idle_.wait_for(lock, limit, [this] { return running_ == 0; });
}

WriteGate& write_gate() {
  static WriteGate* gate = new WriteGate();
  return *gate;
}

}  // namespace ostrel::commands
