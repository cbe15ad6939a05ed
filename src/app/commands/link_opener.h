#pragma once
// Opens a web link in the user's default browser.

#include <optional>
#include <string>

namespace ostrel {

// Runs `xdg-open` with the URL as its one argument (no shell) and waits for
// it; on Windows, cmd's start command with the URL escaped (cmd_start.h).
// Returns the failure text, or nullopt on success.
std::optional<std::string> open_url(const std::string& url);

}  // namespace ostrel
