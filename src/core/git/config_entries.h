#pragma once
// A profile turned into the ordered configuration entries an activation
// writes. Pure apart from the home-folder and key-file checks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/git/ssh_command.h"
#include "core/model/profile.h"
#include "core/model/update_profile_input.h"

namespace ostrel::git {

// One configuration entry; an absent value means the key is to be unset.
struct ConfigEntry {
  std::string key;
  std::optional<std::string> value;

  bool operator==(const ConfigEntry&) const = default;
};

// The activation input of a stored profile: absent texts become "", nothing
// is trimmed; id, description and folders are not taken.
model::UpdateProfileInput update_input_from_profile(const model::Profile& profile);

// The value for "user.signingkey": an SSH key beginning "~/" is home-expanded,
// anything else (a GPG key always) is the trimmed key itself.
std::string signing_key_for_config(std::string_view mode, std::string_view key);

// The entries in the order of the profile's fields, the signing group last,
// or the SSH key's failure text.
Result<std::vector<ConfigEntry>> profile_config_entries(const model::UpdateProfileInput& input,
                                                        SshKeyFile key_file = SshKeyFile::must_exist);

// Everything an activation writes, in order: the trimmed user.name and
// user.email, then profile_config_entries; fails as the latter does.
Result<std::vector<ConfigEntry>> activation_entries(const model::UpdateProfileInput& input,
                                                    SshKeyFile key_file = SshKeyFile::must_exist);

}  // namespace ostrel::git
