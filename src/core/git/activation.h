#pragma once
// What activating a profile does, wherever it is asked for (the page, the
// tray): the profile applied to the global configuration, then the folder
// rules put back behind it. A failed re-sync is only a warning on standard
// error: the identity itself was applied.
//
// Blocks while git runs; callers hold the busy flag around it.

#include "core/base/result.h"
#include "core/model/update_profile_input.h"

namespace ostrel::git {

// Fails with apply_profile_to_git's text; the rules are then left alone.
Status activate_profile(const model::UpdateProfileInput& input);

}  // namespace ostrel::git
