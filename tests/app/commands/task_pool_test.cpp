/*
 * Checks that a worker's result, exception or lost promise reaches the caller through join_worker,
 * and that a pool adds threads while its tasks block one another.
 */
#include <latch>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/commands/task_pool.h"

namespace ostrel::commands {
namespace {

TEST(TaskPool, WorkerThatDoesNotCompleteIsReported) {
  auto ok = spawn_blocking([] { return 42; });
  auto thrown = spawn_blocking([]() -> int { throw std::runtime_error("boom"); });
  // A thrown int has no what() text, so the message ends without a detail.
  auto odd = spawn_blocking([]() -> int { throw 7; });
  EXPECT_EQ(join_worker(ok).value(), 42);
  EXPECT_EQ(join_worker(thrown).error(), "Worker failed: task panicked: boom");
  auto joined = join_worker(odd);
  EXPECT_FALSE(joined.ok());
  EXPECT_EQ(joined.error(), "Worker failed: task panicked");

  std::future<int> never;
  {
    // Destroying the promise without a value breaks it, which is reported as a cancelled task.
    std::promise<int> dropped;
    never = dropped.get_future();
  }
  EXPECT_TRUE(join_worker(never).error().starts_with("Worker failed: task was cancelled"));
}

TEST(TaskPool, GrowsSoWaitingTasksNeverStarve) {
  // Every job waits until all have started: a fixed small pool would deadlock.
  constexpr int kJobs = 24;
  // The limit of 64 leaves room for the 24 jobs to block at once.
  TaskPool pool("test", 64);
  std::latch all_started(kJobs);
  std::vector<std::future<int>> results;
  for (int i = 0; i < kJobs; ++i) {
    results.push_back(spawn_on(pool, [&all_started, i] {
      all_started.arrive_and_wait();
      return i;
    }));
  }
  for (int i = 0; i < kJobs; ++i) EXPECT_EQ(results[i].get(), i);
}

}  // namespace
}  // namespace ostrel::commands
