/*
 * Opens a link with GIO's default handler and turns its error into failure text.
 */
#include "app/links/link_opener.h"

#include <gio/gio.h>

namespace ostrel::links {

Status open_url(const std::string& url) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
  std::string text = "Failed to open URL: ";
  text += error ? error->message : "no application opens this link";
  // Frees the message, so it must follow the copy into text.
  g_clear_error(&error);
  return failure(std::move(text));
}

}  // namespace ostrel::links
