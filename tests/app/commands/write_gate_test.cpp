// Quitting closes the gate: the work under way is waited for, and work not
// yet begun never begins.
#include "app/commands/write_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>
#include <thread>

namespace ostrel::commands {
namespace {

TEST(WriteGate, ClosingWaitsForTheWorkUnderWayAndRefusesNewWork) {
  WriteGate gate;
  std::latch started(1);
  std::promise<void> finish;
  std::thread writer([&] {
    EXPECT_TRUE(gate.run([&] {
      started.count_down();
      finish.get_future().wait();
    }));
  });
  started.wait();

  gate.close();
  EXPECT_FALSE(gate.wait_idle(std::chrono::milliseconds(0)));
  bool ran = false;
  EXPECT_FALSE(gate.run([&] { ran = true; }));
  EXPECT_FALSE(ran);

  finish.set_value();
  EXPECT_TRUE(gate.wait_idle(std::chrono::minutes(1)));
  writer.join();
}

}  // namespace
}  // namespace ostrel::commands
