#include "core/git/apply_profile.h"

#include <functional>

#include "core/git/config_entries.h"
#include "core/git/git_config.h"
#include "core/git/global_config_lock.h"
#include "core/rules/field_rules.h"
#include "core/rules/ssh_key_rules.h"
#include "core/text/trim.h"

namespace ostrel::git {
namespace {

// The field rules in their fixed order; the first failure ends the check.
Status first_rule_failure(const model::UpdateProfileInput& in) {
  const std::function<Status()> rules[] = {
      [&] { return rules::validate_identity(in.name, in.email); },
      [&] { return rules::validate_editor(in.editor); },
      [&] { return rules::validate_default_branch(in.default_branch); },
      [&] { return rules::validate_push_default(in.push_default); },
      [&] { return rules::validate_autocrlf(in.autocrlf); },
      [&] { return rules::validate_color_ui(in.color_ui); },
      [&] { return rules::validate_ssh_key_file(in.ssh_key); },
      [&] { return rules::validate_signing(in.signing_mode, in.signing_key); },
  };
  for (const auto& rule : rules) {
    if (Status checked = rule(); !checked.ok()) return checked;
  }
  return {};
}

constexpr char kAdvancedFailed[] = "Identity updated, but advanced settings failed: ";

}  // namespace

Status apply_profile_to_git(const model::UpdateProfileInput& input, process::ProcessRunner& runner) {
  if (Status checked = first_rule_failure(input); !checked.ok()) return checked;
  GlobalConfigWriteLock writing;
  if (Status set = git_config_set_global("user.name", text::trim(input.name), runner); !set.ok()) return set;
  if (Status set = git_config_set_global("user.email", text::trim(input.email), runner); !set.ok()) {
    return failure("Updated user.name but failed to set user.email: " + set.error());
  }
  Result<std::vector<ConfigEntry>> entries = profile_config_entries(input);
  if (!entries.ok()) return failure(kAdvancedFailed + entries.error());
  for (const ConfigEntry& entry : entries.value()) {
    Status written = entry.value ? git_config_set_global(entry.key, *entry.value, runner)
                                 : git_config_unset_global(entry.key, runner);
    if (!written.ok()) return failure(kAdvancedFailed + written.error());
  }
  return {};
}

}  // namespace ostrel::git
