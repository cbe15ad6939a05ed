// Reading profiles from generic values (import files and command arguments).

#include "core/model/profile.h"
#include "core/model/value_fields.h"

namespace ostrel {

namespace {

using namespace value_fields;

template <bool Move>
Status read_field(Ref<Move> v, Profile& p, ProfileField field) {
  switch (field) {
    case ProfileField::id: return read_string<Move>(v, p.id);
    case ProfileField::name: return read_string<Move>(v, p.name);
    case ProfileField::email: return read_string<Move>(v, p.email);
    case ProfileField::description: return read_optional_string<Move>(v, p.description);
    case ProfileField::editor: return read_optional_string<Move>(v, p.editor);
    case ProfileField::pull_rebase: return read_optional_bool(v, p.pull_rebase);
    case ProfileField::autocrlf: return read_optional_string<Move>(v, p.autocrlf);
    case ProfileField::default_branch: return read_optional_string<Move>(v, p.default_branch);
    case ProfileField::push_default: return read_optional_string<Move>(v, p.push_default);
    case ProfileField::color_ui: return read_optional_string<Move>(v, p.color_ui);
    case ProfileField::ssh_key: return read_optional_string<Move>(v, p.ssh_key);
    case ProfileField::signing_mode: return read_optional_string<Move>(v, p.signing_mode);
    case ProfileField::signing_key: return read_optional_string<Move>(v, p.signing_key);
    case ProfileField::directories: return read_optional_string_list<Move>(v, p.directories);
  }
  return {};
}

template <bool Move>
Result<Profile> read_object(ObjectRef<Move> object) {
  Profile p;
  bool seen[kProfileFieldCount] = {};
  for (auto& [key, value] : object) {
    std::optional<ProfileField> field = profile_field_from_key(key);
    if (!field) continue;
    seen[static_cast<std::size_t>(*field)] = true;
    Status s = read_field<Move>(value, p, *field);
    if (!s) return failure(std::move(s).error());
  }
  for (ProfileField required : {ProfileField::id, ProfileField::name, ProfileField::email}) {
    if (!seen[static_cast<std::size_t>(required)]) return failure(json::missing_field_message(profile_field_key(required)));
  }
  return p;
}

template <bool Move>
Result<Profile> read_array(ArrayRef<Move> array) {
  Profile p;
  const std::size_t n = array.size();
  for (std::size_t i = 0; i < n && i < kProfileFieldCount; ++i) {
    Status s = read_field<Move>(array[i], p, static_cast<ProfileField>(i));
    if (!s) return failure(std::move(s).error());
  }
  if (n < 3) return failure(json::invalid_length_message(n, "struct Profile with 14 elements"));
  if (n > kProfileFieldCount) return failure(json::invalid_length_message(n, "fewer elements in array"));
  return p;
}

template <bool Move>
Result<Profile> read_profile(Ref<Move> v) {
  if (v.is_object()) return read_object<Move>(v.template get_ref<ObjectRef<Move>>());
  if (v.is_array()) return read_array<Move>(v.template get_ref<ArrayRef<Move>>());
  return type_failure(v, "struct Profile");
}

// Room is reserved for at most 3,276 profiles before reading.
template <bool Move>
Result<std::vector<Profile>> read_list(ArrayRef<Move> elements) {
  std::vector<Profile> list;
  list.reserve(std::min<std::size_t>(elements.size(), 3276));
  for (auto& element : elements) {
    Result<Profile> p = read_profile<Move>(element);
    if (!p) return failure(std::move(p).error());
    list.push_back(std::move(p).value());
  }
  return list;
}

}  // namespace

Result<std::vector<Profile>> profiles_from_value(json::JsonValue&& value) {
  if (!value.is_array()) return type_failure(value, "a sequence");
  return profiles_from_value_array(std::move(value.get_ref<json::JsonArray&>()));
}

Result<std::vector<Profile>> profiles_from_value_array(json::JsonArray&& elements) { return read_list<true>(elements); }

Result<Profile> profile_from_value(json::JsonValue&& value) { return read_profile<true>(value); }

Result<Profile> profile_from_value_array(json::JsonArray&& array) { return read_array<true>(array); }

Result<Profile> profile_from_value_object(json::JsonObject&& object) { return read_object<true>(object); }

Result<std::vector<Profile>> profiles_from_value_ref(const json::JsonArray& elements) { return read_list<false>(elements); }

Result<Profile> profile_from_value_ref_array(const json::JsonArray& array) { return read_array<false>(array); }

Result<Profile> profile_from_value_ref_object(const json::JsonObject& object) { return read_object<false>(object); }

}  // namespace ostrel
