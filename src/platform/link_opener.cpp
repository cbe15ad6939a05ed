/*
 * Looks xdg-open up on PATH and spawns it; a null URL does nothing, and a failed start is dropped
 * with its error freed.
 */
#include "platform/link_opener.h"

#include <glib.h>

namespace ostrel::shell {

void open_in_browser(const char* url) {
  if (!url) return;
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(url), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
    g_clear_error(&error);
  }
}

}  // namespace ostrel::shell
