#pragma once
// What activating a profile does, wherever it is asked for (the page, the
// tray): the profile's keys and the folder rules of the stored profiles,
// written as one change of the global configuration. What went wrong after
// the identity itself was applied is a warning, never a failure: values an
// included file overrides, and the folder rules' text (also written to
// standard error).
//
// Blocks while git runs; callers hold the busy flag around it.

#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/git/folder_rules.h"
#include "core/model/update_profile_input.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// The warnings joined with " · ", none when all went well; the rules' text
// comes last, as "Folder rules: " and the text. Fails with
// apply_profile_to_git's text; nothing is then written.
Result<std::optional<std::string>> activate_profile(const model::UpdateProfileInput& input, const ProfilesLoader& load,
                                                    process::ProcessRunner& runner);

}  // namespace ostrel::git
