// UpdateProfileInput from a generic value: by key (in key byte order) or by position.

#include "core/model/update_profile_input.h"

#include "core/model/profile_fields.h"
#include "core/model/value_fields.h"

namespace ostrel::model {

namespace {

using namespace value_fields;

// The required texts come first.
constexpr std::size_t kRequiredGitFields = [] {
  // Counted over the Git rows alone, so it differs from kRequiredProfileFields, which also counts
  // leading rows without a Git key.
  std::size_t n = 0;
  while (n < kGitFieldCount && kGitFields[n].member.kind == FieldKind::text) ++n;
  return n;
}();

// The table's static_assert gives each Git row either a flag or a text pointer, so a null flag
// pointer means the text pointer is set. Null is accepted for a flag, giving absent, but fails for
// a text.
template <bool Move>
Status read_field(Ref<Move> v, UpdateProfileInput& in, std::size_t i) {
  const InputMember& m = kGitFields[i].input;
  if (m.flag) return read_optional_bool(v, in.*m.flag);
  return read_string<Move>(v, in.*m.text);
}

template <bool Move>
Result<UpdateProfileInput> read_input(Ref<Move> value) {
  UpdateProfileInput in;
  if (value.is_object()) {
    bool seen[kRequiredGitFields] = {};
    for (auto& [key, member] : value.template get_ref<ObjectRef<Move>>()) {
      std::size_t i = 0;
      while (i < kGitFieldCount && kGitFields[i].key != key) ++i;
      // Keys outside the Git rows are passed over, among them "id", "description" and
      // "directories", which a profile object may also hold.
      if (i == kGitFieldCount) continue;
      // Only the required fields have a place in seen; the bound keeps later indexes out of the
      // array.
      if (i < kRequiredGitFields) seen[i] = true;
      Status s = read_field<Move>(member, in, i);
      if (!s) return failure(std::move(s).error());
    }
    // Other fields may be left out: a text then stays empty and a flag absent.
    for (std::size_t i = 0; i < kRequiredGitFields; ++i) {
      if (!seen[i]) return failure(json::missing_field_message(kGitFields[i].key));
    }
    return in;
  }
  if (value.is_array()) {
    ArrayRef<Move> array = value.template get_ref<ArrayRef<Move>>();
    const std::size_t n = array.size();
    // Positions follow kGitFields, not the profile's own array form: index 0 is the name, not the
    // id, and index 3 is pullRebase.
    for (std::size_t i = 0; i < n && i < kGitFieldCount; ++i) {
      Status s = read_field<Move>(array[i], in, i);
      if (!s) return failure(std::move(s).error());
    }
    // The length is judged after reading, so a wrong type in a short array is reported first.
    if (n < kRequiredGitFields) {
      return failure(json::invalid_length_message(n, struct_length_expectation("UpdateProfileInput", kGitFieldCount)));
    }
    // With 12 elements the 11 fields are read, and then the array fails with length 12.
    if (n > kGitFieldCount) return failure(json::invalid_length_message(n, "fewer elements in array"));
    return in;
  }
  return type_failure(value, "struct UpdateProfileInput");
}

}  // namespace

// Texts are moved out of value as they are read, so after a failure it may be partly emptied; the
// form below copies instead.
Result<UpdateProfileInput> update_profile_input_from_value(json::JsonValue&& value) { return read_input<true>(value); }

Result<UpdateProfileInput> update_profile_input_from_value_ref(const json::JsonValue& value) {
  return read_input<false>(value);
}

}  // namespace ostrel::model
