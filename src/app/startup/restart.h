#pragma once
// The restart_app command's body.

#include "app/app_handle.h"

namespace ostrel::startup {

// Writes the show marker when the window "main" is visible (a failed query
// counts as hidden), so that a visible window stays visible across the
// restart, lets the writes under way settle as a quit does, then restarts
// with the same arguments. Does not return when the
// restart succeeds; when it fails, the marker is taken back and the reason
// returned.
Status restart_app_body(AppHandle app);

}  // namespace ostrel::startup
