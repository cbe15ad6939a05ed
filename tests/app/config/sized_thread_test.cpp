/*
 * Checks that run_on_sized_thread runs its function on a new thread with a large enough stack, and
 * returns false without running it when no thread can be made.
 */
#include "app/config/sized_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "app/config/built_in_config.h"

namespace ostrel::config {
namespace {

TEST(SizedThreadTest, RunsOnAThreadOfItsOwnWithTheStackAskedFor) {
  const pthread_t caller = pthread_self();
  bool ran = false, other_thread = false;
  std::size_t stack = 0;
  // The captured locals are read right after this call, which relies on the thread having
  // finished.
  ASSERT_TRUE(run_on_sized_thread(kConfigThreadStackBytes, [&] {
    ran = true;
    other_thread = !pthread_equal(caller, pthread_self());
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &stack);
      pthread_attr_destroy(&attr);
    }
  }));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(other_thread);
  // The size stays 0 if the attributes cannot be read, so that fails too.
  EXPECT_GE(stack, std::size_t{8 * 1024 * 1024});
}

TEST(SizedThreadTest, AnImpossibleStackReportsThatNoThreadRan) {
  bool ran = false;
  EXPECT_FALSE(run_on_sized_thread(1, [&] { ran = true; }));  // below PTHREAD_STACK_MIN
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace ostrel::config
