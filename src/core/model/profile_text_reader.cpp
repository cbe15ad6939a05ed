// Reading profiles straight from JSON text in one pass.

#include "core/model/profile.h"
#include "core/model/profile_fields.h"
#include "core/model/text_fields.h"

namespace ostrel::model {

namespace {

constexpr std::string_view kProfileExpecting = "struct Profile";

// The enum value is the row index, and the row's kind tells which member pointer is set. The other
// pointers in the row are null, so the pointer used must match the case.
bool read_field(json::JsonReader& r, Profile& p, ProfileField field) {
  const ProfileMember& m = kProfileFields[static_cast<std::size_t>(field)].member;
  switch (m.kind) {
    case FieldKind::text: return text_fields::read_string(r, p.*m.text);
    case FieldKind::optional_text: return text_fields::read_optional_string(r, p.*m.optional_text);
    case FieldKind::flag: return text_fields::read_optional_bool(r, p.*m.flag);
    case FieldKind::list: return text_fields::read_optional_string_list(r, p.*m.list);
  }
  return false;
}

bool read_profile_object(json::JsonReader& r, Profile& p) {
  if (!r.enter()) return false;
  bool seen[kProfileFieldCount] = {};
  bool first = true, more = false;
  std::string key;
  for (;;) {
    if (!r.next_key(first, more, key)) return false;
    if (!more) break;
    std::optional<ProfileField> field = profile_field_from_key(key);
    if (!field) {
      // An unknown key is no error, but its colon and value must still be consumed so that the
      // next round starts at the following member.
      if (!r.colon() || !r.skip_value()) return false;
      continue;
    }
    std::size_t n = static_cast<std::size_t>(*field);
    // The check is on the key, not on the value held, so a field given first as null and then as a
    // text also fails.
    if (seen[n]) return r.fail_container(json::duplicate_field_message(profile_field_key(*field)), '}');
    seen[n] = true;
    if (!r.colon() || !read_field(r, p, *field)) return false;
  }
  r.leave();
  // Required fields are the leading rows, so one index serves both seen and the table. The first
  // one missing in row order is named; a missing optional field passes.
  for (std::size_t i = 0; i < kRequiredProfileFields; ++i) {
    if (!seen[i]) return r.fail_container(json::missing_field_message(kProfileFields[i].key), '}');
  }
  return r.end_object();
}

// The position is the field, in table order. Reordering kProfileFields therefore changes what a
// stored array means.
bool read_profile_array(json::JsonReader& r, Profile& p) {
  if (!r.enter()) return false;
  bool first = true, more = false;
  for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
    if (!r.next_element(first, more)) return false;
    if (!more) {
      // Here i is the number of elements read. An empty array reports length 0 against "struct
      // Profile with 14 elements"; once the required fields are in, an early end is accepted and
      // the rest keep their defaults.
      if (i < kRequiredProfileFields) {
        return r.fail_container(json::invalid_length_message(i, struct_length_expectation("Profile", kProfileFieldCount)),
                                ']');
      }
      break;
    }
    if (!read_field(r, p, static_cast<ProfileField>(i))) return false;
  }
  // Reached after an early end or after the 14th element. The loop does not look for a 15th, so
  // end_array() meets whatever follows.
  r.leave();
  return r.end_array();
}

bool read_profile(json::JsonReader& r, Profile& p) {
  int c = r.peek_nonspace();
  // A negative peek means the input has ended. It is tested first, so that it is reported as such
  // and not as a wrong type.
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  if (c == '{') return read_profile_object(r, p);
  if (c == '[') return read_profile_array(r, p);
  return r.fail_invalid_type(kProfileExpecting);
}

bool read_profiles(json::JsonReader& r, std::vector<Profile>& list) {
  int c = r.peek_nonspace();
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  if (c != '[') return r.fail_invalid_type("a sequence");
  if (!r.enter()) return false;
  bool first = true, more = false;
  for (;;) {
    if (!r.next_element(first, more)) return false;
    if (!more) break;
    // The profile is read in place. A failure leaves a half-filled last element, which the callers
    // drop with the whole list.
    if (!read_profile(r, list.emplace_back())) return false;
  }
  r.leave();
  return r.end_array();
}

}  // namespace

Result<std::vector<Profile>> parse_profiles_json(std::string_view text) {
  json::JsonReader reader(text);
  std::vector<Profile> list;
  // finish() runs only after a good read, as this function was given the whole text. The two
  // functions below take a caller's reader and leave what follows the value to that caller.
  if (!read_profiles(reader, list) || !reader.finish()) return failure(reader.take_error());
  return list;
}

Result<std::vector<Profile>> profiles_from_json(json::JsonReader& reader) {
  std::vector<Profile> list;
  if (!read_profiles(reader, list)) return failure(reader.take_error());
  return list;
}

Result<Profile> profile_from_json(json::JsonReader& reader) {
  Profile profile;
  if (!read_profile(reader, profile)) return failure(reader.take_error());
  return profile;
}

}  // namespace ostrel::model
