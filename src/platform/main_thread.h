#pragma once
// Running work on the GTK main thread. Tasks posted from any thread run in the
// order they were posted; a task that never runs (the loop has ended) is
// destroyed unrun, releasing whatever it owns.

#include <functional>
#include <future>
#include <type_traits>

namespace ostrel::platform {

void post_to_main(std::function<void()> task);
bool on_main_thread();

// Runs `fn` on the main thread and waits for its result; runs it at once when
// already there. Throws std::future_error only to its own caller when the loop
// has ended; callers inside the shell catch it.
template <class Fn>
auto call_on_main(Fn fn) -> decltype(fn()) {
  using R = decltype(fn());
  if (on_main_thread()) return fn();
  auto promise = std::make_shared<std::promise<R>>();
  auto future = promise->get_future();
  post_to_main([promise, fn = std::move(fn)]() mutable {
    if constexpr (std::is_void_v<R>) {
      fn();
      promise->set_value();
    } else {
      promise->set_value(fn());
    }
  });
  return future.get();
}

}  // namespace ostrel::platform
