// UpdateProfileInput from a generic value: by key (in key byte order) or by position.

#include "core/model/update_profile_input.h"

#include "core/model/value_fields.h"

namespace ostrel {

namespace {

using namespace value_fields;

constexpr std::size_t kInputFieldCount = 11;
constexpr std::string_view kInputKeys[kInputFieldCount] = {
    "name",        "email",    "editor", "pullRebase",  "autocrlf",   "defaultBranch",
    "pushDefault", "colorUi",  "sshKey", "signingMode", "signingKey",
};

std::string* text_field(UpdateProfileInput& in, std::size_t i) {
  switch (i) {
    case 0: return &in.name;
    case 1: return &in.email;
    case 2: return &in.editor;
    case 4: return &in.autocrlf;
    case 5: return &in.default_branch;
    case 6: return &in.push_default;
    case 7: return &in.color_ui;
    case 8: return &in.ssh_key;
    case 9: return &in.signing_mode;
    case 10: return &in.signing_key;
    default: return nullptr;
  }
}

template <bool Move>
Status read_field(Ref<Move> v, UpdateProfileInput& in, std::size_t i) {
  if (i == 3) return read_optional_bool(v, in.pull_rebase);
  return read_string<Move>(v, *text_field(in, i));
}

template <bool Move>
Result<UpdateProfileInput> read_input(Ref<Move> value) {
  UpdateProfileInput in;
  if (value.is_object()) {
    bool seen_name = false, seen_email = false;
    for (auto& [key, member] : value.template get_ref<ObjectRef<Move>>()) {
      std::size_t i = 0;
      while (i < kInputFieldCount && kInputKeys[i] != key) ++i;
      if (i == kInputFieldCount) continue;
      seen_name |= i == 0;
      seen_email |= i == 1;
      Status s = read_field<Move>(member, in, i);
      if (!s) return failure(std::move(s).error());
    }
    if (!seen_name) return failure(json::missing_field_message("name"));
    if (!seen_email) return failure(json::missing_field_message("email"));
    return in;
  }
  if (value.is_array()) {
    ArrayRef<Move> array = value.template get_ref<ArrayRef<Move>>();
    const std::size_t n = array.size();
    for (std::size_t i = 0; i < n && i < kInputFieldCount; ++i) {
      Status s = read_field<Move>(array[i], in, i);
      if (!s) return failure(std::move(s).error());
    }
    if (n < 2) return failure(json::invalid_length_message(n, "struct UpdateProfileInput with 11 elements"));
    if (n > kInputFieldCount) return failure(json::invalid_length_message(n, "fewer elements in array"));
    return in;
  }
  return type_failure(value, "struct UpdateProfileInput");
}

}  // namespace

Result<UpdateProfileInput> update_profile_input_from_value(json::JsonValue&& value) { return read_input<true>(value); }

Result<UpdateProfileInput> update_profile_input_from_value_ref(const json::JsonValue& value) {
  return read_input<false>(value);
}

}  // namespace ostrel
