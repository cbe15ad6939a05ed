#pragma once
// The web context that serves our pages and the web view of window "main".
// Main thread only.

#include <webkit2/webkit2.h>

namespace ostrel::platform {

// A context with our URI scheme registered (secure, CORS-enabled).
WebKitWebContext* create_web_context();

// A view on `context` with the bridge's content manager, refusing every
// navigation but our own pages (web and e-mail links the user follows go to
// the desktop's handler for them).
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager, bool automation);

}  // namespace ostrel::platform
