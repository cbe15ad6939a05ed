#include "core/model/profile.h"

namespace ostrel {

namespace {
constexpr std::string_view kProfileKeys[kProfileFieldCount] = {
    "id",         "name",          "email",       "description", "editor",  "pullRebase",  "autocrlf",
    "defaultBranch", "pushDefault", "colorUi",   "sshKey",      "signingMode", "signingKey", "directories",
};
}  // namespace

std::string_view profile_field_key(ProfileField field) { return kProfileKeys[static_cast<std::size_t>(field)]; }

std::optional<ProfileField> profile_field_from_key(std::string_view key) {
  for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
    if (kProfileKeys[i] == key) return static_cast<ProfileField>(i);
  }
  return std::nullopt;
}

}  // namespace ostrel
