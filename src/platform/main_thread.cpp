#include "platform/main_thread.h"

#include <glib.h>

namespace ostrel::platform {
namespace {

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main(std::function<void()> task) {
  // One idle source of default priority per task: same-priority sources are
  // dispatched in the order they were attached, so posting order holds.
  auto* owned = new std::function<void()>(std::move(task));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_once, owned, destroy_task);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace ostrel::platform
