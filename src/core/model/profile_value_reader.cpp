// Reading profiles from generic values (import files and command arguments).

#include "core/model/profile.h"
#include "core/model/profile_fields.h"
#include "core/model/value_fields.h"

namespace ostrel::model {

namespace {

using namespace value_fields;

// Ref<Move> hides Move from template deduction, so callers name it explicitly. Flags need no Move,
// since a bool is copied either way.
template <bool Move>
Status read_field(Ref<Move> v, Profile& p, ProfileField field) {
  const ProfileMember& m = kProfileFields[static_cast<std::size_t>(field)].member;
  switch (m.kind) {
    case FieldKind::text: return read_string<Move>(v, p.*m.text);
    case FieldKind::optional_text: return read_optional_string<Move>(v, p.*m.optional_text);
    case FieldKind::flag: return read_optional_bool(v, p.*m.flag);
    case FieldKind::list: return read_optional_string_list<Move>(v, p.*m.list);
  }
  return {};
}

// Values are read as they are met and missing fields are checked afterwards, so a wrong type is
// reported ahead of a missing field. With Move, a failure can leave the source with its earlier
// texts already moved out.
template <bool Move>
Result<Profile> read_object(ObjectRef<Move> object) {
  Profile p;
  bool seen[kProfileFieldCount] = {};
  for (auto& [key, value] : object) {
    std::optional<ProfileField> field = profile_field_from_key(key);
    // Unlike the text reader, which has to skip the value, this can simply go on to the next
    // entry.
    if (!field) continue;
    seen[static_cast<std::size_t>(*field)] = true;
    Status s = read_field<Move>(value, p, *field);
    if (!s) return failure(std::move(s).error());
  }
  for (std::size_t i = 0; i < kRequiredProfileFields; ++i) {
    if (!seen[i]) return failure(json::missing_field_message(kProfileFields[i].key));
  }
  return p;
}

// The bound on i keeps the cast within the table. Elements are read before the length is judged,
// so a short array whose first element has the wrong type reports the type, not the length.
template <bool Move>
Result<Profile> read_array(ArrayRef<Move> array) {
  Profile p;
  const std::size_t n = array.size();
  for (std::size_t i = 0; i < n && i < kProfileFieldCount; ++i) {
    Status s = read_field<Move>(array[i], p, static_cast<ProfileField>(i));
    if (!s) return failure(std::move(s).error());
  }
  if (n < kRequiredProfileFields) {
    return failure(json::invalid_length_message(n, struct_length_expectation("Profile", kProfileFieldCount)));
  }
  // With 15 elements the first 14 are read, and then the array fails with length 15.
  if (n > kProfileFieldCount) return failure(json::invalid_length_message(n, "fewer elements in array"));
  return p;
}

// Each element of a list comes through here, so one list may mix the object form and the array
// form.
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
  // The cap limits only the memory taken up front. A list of 5,000 reserves 3,276 places and grows
  // while the rest are added.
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
  // The array stays inside value; std::move only lets it bind to the parameter, and the texts are
  // moved out later, one by one.
  return profiles_from_value_array(std::move(value.get_ref<json::JsonArray&>()));
}

// A named rvalue reference is an lvalue, so it binds to the non-const reference that
// read_list<true> takes. The functions below rely on the same rule.
Result<std::vector<Profile>> profiles_from_value_array(json::JsonArray&& elements) { return read_list<true>(elements); }

Result<Profile> profile_from_value(json::JsonValue&& value) { return read_profile<true>(value); }

Result<Profile> profile_from_value_array(json::JsonArray&& array) { return read_array<true>(array); }

Result<Profile> profile_from_value_object(json::JsonObject&& object) { return read_object<true>(object); }

// The const element type selects the copying path, so the caller's array is left unchanged.
Result<std::vector<Profile>> profiles_from_value_ref(const json::JsonArray& elements) { return read_list<false>(elements); }

Result<Profile> profile_from_value_ref_array(const json::JsonArray& array) { return read_array<false>(array); }

Result<Profile> profile_from_value_ref_object(const json::JsonObject& object) { return read_object<false>(object); }

}  // namespace ostrel::model
