#pragma once
// Activation: the field rules, then user.name, user.email and the entries,
// written to the global configuration as one change: a commit made
// meanwhile sees the whole identity of before or the whole of after. A
// failure writes nothing.
//
// Blocks while git runs; callers hold the busy flag around it. The write
// takes the global configuration's write lock, which the caller must not
// hold.

#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/git/folder_rules.h"
#include "core/model/update_profile_input.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// Fails with the text of the first rule that failed, "Failed to run git: "
// and the start error, or "git config --global user.name failed". The
// folder rules stay as they stand.
Status apply_profile_to_git(const model::UpdateProfileInput& input, process::ProcessRunner& runner = process::system_process_runner());

// The same, with the folder rules of the loaded profiles put in line in the
// same change; answers the rules' warnings, none when all went well.
Result<std::optional<std::string>> apply_profile_and_rules(const model::UpdateProfileInput& input, const ProfilesLoader& load,
                                                           process::ProcessRunner& runner);

}  // namespace ostrel::git
