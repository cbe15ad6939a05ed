// Writing profiles: compact text, pretty text and generic values.

#include "core/model/profile.h"
#include "core/model/profile_fields.h"

namespace ostrel {

namespace {

void write_value(JsonWriter& w, const std::string& text) { w.string(text); }

void write_value(JsonWriter& w, bool flag) { w.boolean(flag); }

void write_value(JsonWriter& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const std::string& item : list) w.string(item);
  w.end_array();
}

// The layout (compact or pretty) is the writer's; members and omissions are the same.
void write_profile(JsonWriter& w, const Profile& p) {
  w.begin_object();
  for_each_present_field(p, [&w](std::string_view key, const auto& value) {
    w.key(key);
    write_value(w, value);
  });
  w.end_object();
}

void write_profiles(JsonWriter& w, const std::vector<Profile>& profiles) {
  w.begin_array();
  for (const Profile& p : profiles) write_profile(w, p);
  w.end_array();
}

}  // namespace

void serialize_profile(JsonWriter& writer, const Profile& profile) { write_profile(writer, profile); }

void serialize_profiles(JsonWriter& writer, const std::vector<Profile>& profiles) { write_profiles(writer, profiles); }

std::string profiles_to_json(std::vector<Profile> profiles) {
  std::string out;
  JsonWriter writer(out);
  write_profiles(writer, profiles);
  return out;
}

void serialize_profiles_field(JsonWriter& writer, std::string_view key, const std::vector<Profile>& profiles) {
  writer.key(key);
  write_profiles(writer, profiles);
}

void serialize_profile_pretty(JsonWriter& writer, const Profile& profile) { write_profile(writer, profile); }

void serialize_profiles_pretty(JsonWriter& writer, const std::vector<Profile>& profiles) {
  write_profiles(writer, profiles);
}

JsonValue profile_to_value(const Profile& p) {
  JsonValue v = JsonValue::object();
  JsonObject& o = v.get_ref<JsonObject&>();
  for_each_present_field(p, [&o](std::string_view key, const auto& value) { o.emplace(std::string(key), value); });
  return v;
}

JsonValue profiles_to_value(const std::vector<Profile>& profiles) {
  JsonValue v = JsonValue::array();
  JsonArray& a = v.get_ref<JsonArray&>();
  a.reserve(profiles.size());
  for (const Profile& p : profiles) a.push_back(profile_to_value(p));
  return v;
}

}  // namespace ostrel
