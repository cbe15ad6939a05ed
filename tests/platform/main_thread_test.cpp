// Work handed to the main thread runs there, in the order it was handed over.
#include "platform/main_thread.h"

#include "app/app_state.h"
#include "platform/gtk_platform.h"

#include <gtest/gtest.h>
#include <glib.h>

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

}  // namespace
}  // namespace ostrel::platform
