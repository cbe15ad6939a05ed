#pragma once
// Opens a web link in the user's default browser. The one link opener: the
// open_external_url command and links followed in the window both use it.

#include <string>

#include "core/base/result.h"

namespace ostrel::commands {

// Hands the URL to the desktop's default handler for links (GIO) and returns
// once the launch is handed over, never waiting for the browser; on Windows,
// cmd's start command with the URL escaped (cmd_start.h). Returns the failure
// text.
Status open_url(const std::string& url);

}  // namespace ostrel::commands
