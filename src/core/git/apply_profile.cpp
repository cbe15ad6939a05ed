/*
 * Checks a profile's fields, turns them into configuration entries and hands these to a single
 * write together with the folder rules. Checking and building come before the write, so a failure
 * in either leaves the configuration untouched. apply_profile_to_git takes the same path without a
 * profiles loader.
 */
#include "core/git/apply_profile.h"

#include <cstdio>
#include <functional>

#include "core/git/config_entries.h"
#include "core/rules/field_rules.h"
#include "core/rules/ssh_key_rules.h"

namespace ostrel::git {
namespace {

// The field rules in their fixed order; the first failure ends the check.
Status first_rule_failure(const model::UpdateProfileInput& in) {
  // Each check sits in a lambda so that it runs when the loop reaches it: a rejected email ends
  // the check before the editor is looked at. The lambdas hold `in` by reference.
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

Result<std::optional<std::string>> apply_profile_and_rules(const model::UpdateProfileInput& input, const ProfilesLoader& load,
                                                           process::ProcessRunner& runner) {
  if (Status checked = first_rule_failure(input); !checked.ok()) return failure(std::move(checked).error());
  Result<std::vector<ConfigEntry>> entries = activation_entries(input);
  if (!entries.ok()) return failure(kAdvancedFailed + entries.error());
  Result<std::optional<std::string>> written = write_settings_and_rules(entries.value(), load, runner);
  // Success, with or without warnings, and a failure to start git pass through as they are. For
  // other failures the detail goes to standard error and the caller gets a fixed text.
  if (written.ok() || written.error().starts_with("Failed to run git: ")) return written;
  // The whole change failed, so its first key did: nothing was written.
  std::fprintf(stderr, "Global configuration not written: %s\n", written.error().c_str());
  return failure("git config --global user.name failed");
}

Status apply_profile_to_git(const model::UpdateProfileInput& input, process::ProcessRunner& runner) {
  // The null loader brings no profiles whose folder rules could be put in line. Warnings in the
  // answer are dropped, as Status has no place for them.
  Result<std::optional<std::string>> applied = apply_profile_and_rules(input, nullptr, runner);
  if (!applied.ok()) return failure(std::move(applied).error());
  return {};
}

}  // namespace ostrel::git
