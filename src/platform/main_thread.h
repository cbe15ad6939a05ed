#pragma once
// Running work on the GTK main thread: the one primitive behind the
// platform's post_to_main_thread and run_on_main_thread. Tasks posted from any
// thread run in the order they were posted; a task that never runs (the loop
// has ended) is destroyed unrun, releasing whatever it owns.

#include <functional>

namespace ostrel::platform {

void post_to_main(std::function<void()> task);
bool on_main_thread();

}  // namespace ostrel::platform
