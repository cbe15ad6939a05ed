#pragma once
// Opens a web link in the user's browser through xdg-open, the URL passed as
// one argument (no shell reads it). Does not wait.

namespace ostrel::shell {

void open_in_browser(const char* url);

}  // namespace ostrel::shell
