#include "app/commands/task_pool.h"

#include <optional>
#include <system_error>

namespace ostrel::commands {

TaskPool::TaskPool(std::string name, std::size_t max_threads)
    : name_(std::move(name)), max_threads_(max_threads == 0 ? 1 : max_threads) {}

TaskPool::~TaskPool() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void TaskPool::submit(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mu_);
  jobs_.push_back(std::move(job));
  // Jobs already queued will take the idle threads first.
  if (idle_ < jobs_.size() && threads_.size() < max_threads_) {
    try {
      threads_.emplace_back([this] { work(); });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: with none at all the job is dropped, which breaks
      // its promise, so a waiting caller sees a worker that did not complete.
      if (threads_.empty()) {
        jobs_.pop_back();
        return;
      }
    }
  }
  ready_.notify_one();
}

void TaskPool::work() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    ++idle_;
    ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) return;  // stopping and drained
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // drop captured state outside the lock
    lock.lock();
  }
}

TaskPool& command_runtime() {
  static TaskPool* pool = new TaskPool("command", 64);
  return *pool;
}

TaskPool& blocking_pool() {
  static TaskPool* pool = new TaskPool("blocking", 128);
  return *pool;
}

std::string describe_worker_failure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::future_error& e) {
    return std::string("task was cancelled (") + e.what() + ")";
  } catch (const std::exception& e) {
    return std::string("task panicked: ") + e.what();
  } catch (...) {
    return "task panicked";
  }
}

}  // namespace ostrel::commands
