#pragma once
// Activation: the field rules, then user.name, user.email and the entries,
// each set or unset through git in a fixed order, stopping at the first
// failure. Nothing already written is undone.
//
// Blocks while git runs; callers hold the busy flag around it. The writes
// go under the global configuration's write lock, which the caller must not
// hold.

#include "core/base/result.h"
#include "core/model/update_profile_input.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// Fails with the text of the first rule or git write that failed.
Status apply_profile_to_git(const model::UpdateProfileInput& input, process::ProcessRunner& runner = process::system_process_runner());

}  // namespace ostrel::git
