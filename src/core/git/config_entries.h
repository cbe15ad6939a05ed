#pragma once
// A profile turned into the ordered configuration entries an activation
// writes. Pure apart from the home-folder and key-file checks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/model/profile.h"
#include "core/model/update_profile_input.h"

namespace ostrel {

// One configuration entry; an absent value means the key is to be unset.
struct ConfigEntry {
  std::string key;
  std::optional<std::string> value;

  bool operator==(const ConfigEntry&) const = default;
};

// The activation input of a stored profile: absent texts become "", nothing
// is trimmed; id, description and folders are not taken.
UpdateProfileInput update_input_from_profile(const Profile& profile);

// Appends (key, trimmed value) unless the trimmed value is empty.
void push_trimmed_entry(std::vector<ConfigEntry>& entries, std::string_view key, std::string_view value);

// The value for "user.signingkey": an SSH key beginning "~/" is home-expanded,
// anything else (a GPG key always) is the trimmed key itself.
std::string signing_key_for_config(std::string_view mode, std::string_view key);

// The entries in their fixed order (editor, pull.rebase, autocrlf, default
// branch, push.default, color.ui, sshCommand, then the signing group), or
// the SSH key's failure text.
Result<std::vector<ConfigEntry>> profile_config_entries(const UpdateProfileInput& input);

}  // namespace ostrel
