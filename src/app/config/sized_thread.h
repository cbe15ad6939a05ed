#pragma once

#include <cstddef>
#include <functional>

namespace ostrel::config {

// Runs `fn` on a new thread whose stack is `stack_bytes` and waits for it.
// False when the thread cannot be created (then `fn` has not run).
bool run_on_sized_thread(std::size_t stack_bytes, const std::function<void()>& fn);

}  // namespace ostrel::config
