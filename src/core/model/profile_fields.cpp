/*
 * Maps a ProfileField to its JSON key and back through the row order of kProfileFields, so the
 * enum values must follow the rows. The lookup is an exact match, and an unknown key gives
 * nullopt.
 */
#include "core/model/profile_fields.h"

namespace ostrel::model {

std::string_view profile_field_key(ProfileField field) { return kProfileFields[static_cast<std::size_t>(field)].key; }

std::optional<ProfileField> profile_field_from_key(std::string_view key) {
  for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
    if (kProfileFields[i].key == key) return static_cast<ProfileField>(i);
  }
  return std::nullopt;
}

std::string struct_length_expectation(std::string_view name, std::size_t count) {
  return "struct " + std::string(name) + " with " + std::to_string(count) + " elements";
}

}  // namespace ostrel::model
