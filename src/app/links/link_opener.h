#pragma once
// Hands a link to the user's default handler for it: the browser for a web
// link, the mail program for a "mailto:" one. The one link opener: the
// open_external_url command and links followed in the window both use it.

#include <string>

#include "core/base/result.h"

namespace ostrel::links {

// Hands the URL to the desktop's default handler for its scheme (GIO) and
// returns once the launch is handed over, never waiting for the handler; on
// Windows, cmd's start command with the URL escaped (cmd_start.h). Returns the
// failure text.
Status open_url(const std::string& url);

}  // namespace ostrel::links
