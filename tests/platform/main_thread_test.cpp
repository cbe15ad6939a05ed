// Work handed to the main thread runs there, in the order it was handed over.
#include "platform/main_thread.h"

#include "app/app_state.h"
#include "platform/gtk_platform.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace ostrel::platform {
namespace {

TEST(MainThread, TasksFromAnotherThreadRunInOrderOnTheLoop) {
  AppState state;
  GtkPlatform platform(state, {"ostrel"});
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  const std::thread::id main_id = std::this_thread::get_id();
  std::vector<int> order;
  bool all_on_main = true;
  int answer = 0;

  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) {
      post_to_main([&, i] {
        all_on_main = all_on_main && std::this_thread::get_id() == main_id;
        order.push_back(i);
      });
    }
    // Waits for its result; the posted tasks before it have all run by then.
    answer = platform.run_on_main_thread([&] { return static_cast<int>(order.size()) * 2; }).value().get();
    post_to_main([loop] { g_main_loop_quit(loop); });
  });
  g_main_loop_run(loop);
  worker.join();
  g_main_loop_unref(loop);

  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(all_on_main);
  EXPECT_EQ(answer, 100);
}

TEST(MainThread, RunOnMainThreadRunsAtOnceWhenAlreadyThere) {
  AppState state;
  GtkPlatform platform(state, {"ostrel"});
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  int value = 0;
  post_to_main([&] {
    value = platform.run_on_main_thread([] { return 7; }).value().get();  // would deadlock if it queued
    g_main_loop_quit(loop);
  });
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  EXPECT_EQ(value, 7);
}

// Once the loop has ended nothing runs the queue: closing it destroys the
// tasks still queued, so that whoever waits on one hears of it, and refuses
// later ones at once. In a child process, as the queue closes for good.
TEST(MainThreadDeathTest, ClosingDropsTheQueuedTasksAndRefusesLaterOnes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AppState state;
        GtkPlatform platform(state, {"ostrel"});
        // No loop runs on this thread, so the task is queued.
        auto queued = platform.run_on_main_thread([] { return 1; });
        close_main_thread_queue();
        bool dropped = false;
        if (queued.ok() && queued.value().wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
          try {
            queued.value().get();
          } catch (const std::future_error&) {
            dropped = true;
          }
        }
        const bool refused = !post_to_main([] {});
        // Waiting on the main thread would never end were the task queued.
        const std::string waited = refused ? platform.register_shortcut("Ctrl+Alt+K").error() : "not tried";
        std::fprintf(stderr, "dropped=%d refused=%d waited=%s\n", dropped, refused, waited.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "dropped=1 refused=1 waited=The application is closing");
}

}  // namespace
}  // namespace ostrel::platform
