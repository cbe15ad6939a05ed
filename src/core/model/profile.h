#pragma once
// One stored Git identity and every way it is read from and written to JSON.
// Readers make new records and keep nothing of their input; any thread may
// run them. Texts pass through unchanged (no trimming, no normalising).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/json/reader.h"
#include "core/json/value.h"
#include "core/json/writer.h"

namespace ostrel::model {

// Each member's JSON key, kind and Git value: kProfileFields (profile_fields.h).
struct Profile {
  std::string id;
  std::string name;
  std::string email;
  std::optional<std::string> description;
  std::optional<std::string> editor;
  std::optional<bool> pull_rebase;
  std::optional<std::string> autocrlf;
  std::optional<std::string> default_branch;
  std::optional<std::string> push_default;
  std::optional<std::string> color_ui;
  std::optional<std::string> ssh_key;
  std::optional<std::string> signing_mode;
  std::optional<std::string> signing_key;
  std::optional<std::vector<std::string>> directories;

  bool operator==(const Profile&) const = default;
};

// Field numbers in declared order (JSON member order, array-form order).
enum class ProfileField {
  id = 0,
  name,
  email,
  description,
  editor,
  pull_rebase,
  autocrlf,
  default_branch,
  push_default,
  color_ui,
  ssh_key,
  signing_mode,
  signing_key,
  directories,
};
inline constexpr std::size_t kProfileFieldCount = 14;

// The JSON key of a field ("pullRebase" ...).
std::string_view profile_field_key(ProfileField field);
// Byte-for-byte match against the field keys; case matters.
std::optional<ProfileField> profile_field_from_key(std::string_view key);

// --- text path (messages carry the position suffix; repeated keys fail) ---
// The whole text: one array of profiles, then only white space.
Result<std::vector<Profile>> parse_profiles_json(std::string_view text);
Result<std::vector<Profile>> profiles_from_json(json::JsonReader& reader);
Result<Profile> profile_from_json(json::JsonReader& reader);

// --- value path, the value is taken over (texts are moved out) ---
Result<std::vector<Profile>> profiles_from_value(json::JsonValue&& value);
Result<std::vector<Profile>> profiles_from_value_array(json::JsonArray&& elements);
Result<Profile> profile_from_value(json::JsonValue&& value);
Result<Profile> profile_from_value_array(json::JsonArray&& array);
Result<Profile> profile_from_value_object(json::JsonObject&& object);

// --- value path, the value stays with its owner (texts are copied) ---
Result<std::vector<Profile>> profiles_from_value_ref(const json::JsonArray& elements);
Result<Profile> profile_from_value_ref_array(const json::JsonArray& array);
Result<Profile> profile_from_value_ref_object(const json::JsonObject& object);

// --- writers; they cannot fail ---
// Compact forms.
void serialize_profile(json::JsonWriter& writer, const Profile& profile);
void serialize_profiles(json::JsonWriter& writer, const std::vector<Profile>& profiles);
std::string profiles_to_json(std::vector<Profile> profiles);
// `key` and a compact array of profiles as a member of the object being written.
void serialize_profiles_field(json::JsonWriter& writer, std::string_view key, const std::vector<Profile>& profiles);
// Pretty forms (the writer is created with a two-space unit by the caller).
void serialize_profile_pretty(json::JsonWriter& writer, const Profile& profile);
void serialize_profiles_pretty(json::JsonWriter& writer, const std::vector<Profile>& profiles);
// Generic value forms (members come out in key byte order).
json::JsonValue profile_to_value(const Profile& profile);
json::JsonValue profiles_to_value(const std::vector<Profile>& profiles);

}  // namespace ostrel::model
