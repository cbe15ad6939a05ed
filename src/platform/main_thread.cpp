#include "platform/main_thread.h"

#include <mutex>
#include <unordered_set>
#include <utility>

#include <glib.h>

namespace ostrel::platform {
namespace {

struct Queued {
  std::function<void()> task;
  GSource* source;
};

std::mutex queue_mutex;
bool queue_closed = false;
std::unordered_set<GSource*> queued;  // attached and not yet run, each with a reference of ours

gboolean run_once(gpointer data) {
  auto* item = static_cast<Queued*>(data);
  {
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (queued.erase(item->source) > 0) g_source_unref(item->source);
  }
  item->task();
  return G_SOURCE_REMOVE;
}

void destroy_task(gpointer data) { delete static_cast<Queued*>(data); }

}  // namespace

bool post_to_main(std::function<void()> task) {
  // One idle source of default priority per task: same-priority sources are
  // dispatched in the order they were attached, so posting order holds.
  std::lock_guard<std::mutex> lock(queue_mutex);
  if (queue_closed) return false;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_once, new Queued{std::move(task), source}, destroy_task);
  queued.insert(source);
  g_source_attach(source, g_main_context_default());
  return true;
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

void close_main_thread_queue() {
  std::unordered_set<GSource*> dropped;
  {
    std::lock_guard<std::mutex> lock(queue_mutex);
    queue_closed = true;
    dropped.swap(queued);
  }
  // Outside the lock: a task's destructor may post (and be refused).
  for (GSource* source : dropped) {
    g_source_destroy(source);
    g_source_unref(source);
  }
}

}  // namespace ostrel::platform
