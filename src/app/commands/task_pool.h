#pragma once
// A small thread pool for command tasks and their blocking workers.
//
// Threads are added on demand whenever no thread is idle (up to a cap), so a
// task that waits on a worker or a dialog never starves another task.
// Thread-safety: submit() may be called from any thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/base/result.h"

namespace ostrel::commands {

class TaskPool {
 public:
  TaskPool(std::string name, std::size_t max_threads);
  ~TaskPool();  // finishes queued jobs, then joins
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Never throws for want of threads: when none can be started the job is
  // queued for a busy one, or dropped (destroyed unrun) when there is none.
  void submit(std::function<void()> job);

 private:
  void work();

  std::string name_;
  std::size_t max_threads_;
  std::mutex mu_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

// The run time for command tasks and the pool for blocking work. Both live
// until the process ends (never destroyed: a restart or exit may leave a
// worker blocked in a child process).
TaskPool& command_runtime();
TaskPool& blocking_pool();

// Runs `fn` on `pool`; the future carries its result, or the exception it threw.
template <class Fn>
auto spawn_on(TaskPool& pool, Fn fn) -> std::future<std::invoke_result_t<Fn&>> {
  using R = std::invoke_result_t<Fn&>;
  auto task = std::make_shared<std::packaged_task<R()>>(std::move(fn));
  auto future = task->get_future();
  pool.submit([task] { (*task)(); });
  return future;
}

template <class Fn>
auto spawn_blocking(Fn fn) {
  return spawn_on(blocking_pool(), std::move(fn));
}

// Text describing a worker that ended with an exception.
std::string describe_worker_failure(std::exception_ptr error);

// What a worker joins to: its value, or for a worker that answers with a
// Result, that Result, so that its own failure and the worker's are one.
template <class T>
struct Joined {
  using type = Result<T>;
};
template <class T>
struct Joined<Result<T>> {
  using type = Result<T>;
};

// Waits for a worker; when it threw or was dropped unrun, the failure is
// "Worker failed: " and a description.
template <class T>
typename Joined<T>::type join_worker(std::future<T>& future) {
  try {
    return future.get();
  } catch (...) {
    return failure("Worker failed: " + describe_worker_failure(std::current_exception()));
  }
}

}  // namespace ostrel::commands
