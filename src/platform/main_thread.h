#pragma once
// Running work on the GTK main thread: the one primitive behind the
// platform's post_to_main_thread and run_on_main_thread. Tasks posted from any
// thread run in the order they were posted. Once the event loop has ended
// nothing would run them, so the shell closes the queue: the tasks still
// queued are destroyed unrun then, releasing whatever they own (a waiter's
// promise), and later posts are refused.

#include <functional>

namespace ostrel::platform {

// False, with `task` destroyed unrun, once the queue is closed.
bool post_to_main(std::function<void()> task);
bool on_main_thread();

// Main thread, after the event loop has ended.
void close_main_thread_queue();

}  // namespace ostrel::platform
