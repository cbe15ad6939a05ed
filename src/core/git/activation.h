#pragma once
// What activating a profile does, wherever it is asked for (the page, the
// tray): the profile applied to the global configuration, then the folder
// rules put back behind it. What went wrong after the identity itself was
// applied is a warning, never a failure: values an included file overrides,
// and the folder-rule sync's text (also written to standard error).
//
// Blocks while git runs; callers hold the busy flag around it.

#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/model/update_profile_input.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// The warnings joined with " · ", none when all went well; the sync's text
// comes last, as "Folder rules: " and the text. Fails with
// apply_profile_to_git's text; the rules are then left alone.
Result<std::optional<std::string>> activate_profile(const model::UpdateProfileInput& input, process::ProcessRunner& runner);

}  // namespace ostrel::git
