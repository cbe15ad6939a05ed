#pragma once
// The restart_app command's body and the marker that keeps a visible window
// visible across the restart.

#include "app/app_handle.h"

namespace ostrel::startup {

// Removes the marker beside "settings.json"; true only when a file was removed.
bool take_show_marker();

// Writes the marker (an empty file); failures are ignored.
void write_show_marker();

// Writes the marker when the window "main" is visible (a failed query counts
// as hidden), then restarts with the same arguments. Does not return when the
// restart succeeds.
void restart_app_body(AppHandle app);

}  // namespace ostrel::startup
