// Writing profiles: compact text, pretty text and generic values.

#include "core/model/profile.h"
#include "core/model/profile_fields.h"

namespace ostrel::model {

namespace {

void write_value(json::JsonWriter& w, const std::string& text) { w.string(text); }

// A const char* would pick this overload ahead of the std::string one, because pointer to bool is
// a built-in conversion. Pass texts as std::string.
void write_value(json::JsonWriter& w, bool flag) { w.boolean(flag); }

// A list that is present but empty is written as an empty array, which keeps it apart from an
// absent list, whose key is left out.
void write_value(json::JsonWriter& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const std::string& item : list) w.string(item);
  w.end_array();
}

// The layout (compact or pretty) is the writer's; members and omissions are the same.
void write_profile(json::JsonWriter& w, const Profile& p) {
  w.begin_object();
  // The lambda is generic because the visitor passes three value types; overload resolution then
  // picks the matching write_value. A new FieldKind with another type needs an overload here.
  for_each_present_field(p, [&w](std::string_view key, const auto& value) {
    w.key(key);
    write_value(w, value);
  });
  w.end_object();
}

void write_profiles(json::JsonWriter& w, const std::vector<Profile>& profiles) {
  w.begin_array();
  for (const Profile& p : profiles) write_profile(w, p);
  w.end_array();
}

}  // namespace

void serialize_profile(json::JsonWriter& writer, const Profile& profile) { write_profile(writer, profile); }

void serialize_profiles(json::JsonWriter& writer, const std::vector<Profile>& profiles) { write_profiles(writer, profiles); }

std::string profiles_to_json(std::vector<Profile> profiles) {
  std::string out;
  // The writer is built over out, so out is declared first and outlives it.
  json::JsonWriter writer(out);
  write_profiles(writer, profiles);
  return out;
}

// Writes a key and its value without braces, so the caller must have an object open.
void serialize_profiles_field(json::JsonWriter& writer, std::string_view key, const std::vector<Profile>& profiles) {
  writer.key(key);
  write_profiles(writer, profiles);
}

// Does the same as serialize_profile; the pretty layout appears only if the caller passes a writer
// set up for it.
void serialize_profile_pretty(json::JsonWriter& writer, const Profile& profile) { write_profile(writer, profile); }

void serialize_profiles_pretty(json::JsonWriter& writer, const std::vector<Profile>& profiles) {
  write_profiles(writer, profiles);
}

json::JsonValue profile_to_value(const Profile& p) {
  json::JsonValue v = json::JsonValue::object();
  json::JsonObject& o = v.get_ref<json::JsonObject&>();
  // The keys in the table are distinct, so no emplace meets an existing entry. The value converts
  // to a JSON text, boolean or array by its own type.
  for_each_present_field(p, [&o](std::string_view key, const auto& value) { o.emplace(std::string(key), value); });
  return v;
}

json::JsonValue profiles_to_value(const std::vector<Profile>& profiles) {
  json::JsonValue v = json::JsonValue::array();
  json::JsonArray& a = v.get_ref<json::JsonArray&>();
  // The size is known, so one reservation covers all the elements added below.
  a.reserve(profiles.size());
  for (const Profile& p : profiles) a.push_back(profile_to_value(p));
  return v;
}

}  // namespace ostrel::model
