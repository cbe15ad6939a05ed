/*
 * Applies a profile, then gathers the remaining warnings into one text. A failed apply ends the
 * call at once, before any warning is looked for.
 */
#include "core/git/activation.h"

#include <vector>

#include "core/git/apply_profile.h"
#include "core/git/config_entries.h"
#include "core/git/overridden_values.h"
#include "core/text/join.h"

namespace ostrel::git {

Result<std::optional<std::string>> activate_profile(const model::UpdateProfileInput& input, const ProfilesLoader& load,
                                                    process::ProcessRunner& runner) {
  Result<std::optional<std::string>> applied = apply_profile_and_rules(input, load, runner);
  if (!applied.ok()) return failure(std::move(applied).error());
  std::vector<std::string> warnings;
  // The entries are derived a second time from the same input. Should that fail now, say because
  // the key file has gone meanwhile, the override check is skipped, since the profile is already
  // applied.
  if (Result<std::vector<ConfigEntry>> written = activation_entries(input); written.ok()) {
    warnings = overridden_value_warnings(written.value(), runner);
  }
  if (const std::optional<std::string>& rules = applied.value()) warnings.push_back("Folder rules: " + *rules);
  if (warnings.empty()) return std::optional<std::string>();
  return std::optional<std::string>(text::join_messages(warnings));
}

}  // namespace ostrel::git
