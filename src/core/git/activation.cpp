#include "core/git/activation.h"

#include "core/git/apply_profile.h"
#include "core/git/folder_rules.h"

namespace ostrel::git {

Status activate_profile(const model::UpdateProfileInput& input) {
  Status applied = apply_profile_to_git(input);
  if (applied.ok()) sync_folder_rules_from_store();
  return applied;
}

}  // namespace ostrel::git
