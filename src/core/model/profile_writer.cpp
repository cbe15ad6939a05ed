// Writing profiles: compact text, pretty text and generic values.

#include "core/model/profile.h"

namespace ostrel {

namespace {

void optional_text(json::JsonWriter& w, std::string_view key, const std::optional<std::string>& text) {
  if (!text) return;
  w.key(key);
  w.string(*text);
}

void write_directories(json::JsonWriter& w, const std::vector<std::string>& directories) {
  w.key("directories");
  w.begin_array();
  for (const std::string& d : directories) w.string(d);
  w.end_array();
}

// The layout (compact or pretty) is the writer's; members and omissions are the same.
void write_profile(json::JsonWriter& w, const Profile& p) {
  w.begin_object();
  w.key("id");
  w.string(p.id);
  w.key("name");
  w.string(p.name);
  w.key("email");
  w.string(p.email);
  optional_text(w, "description", p.description);
  optional_text(w, "editor", p.editor);
  if (p.pull_rebase) {
    w.key("pullRebase");
    w.boolean(*p.pull_rebase);
  }
  optional_text(w, "autocrlf", p.autocrlf);
  optional_text(w, "defaultBranch", p.default_branch);
  optional_text(w, "pushDefault", p.push_default);
  optional_text(w, "colorUi", p.color_ui);
  optional_text(w, "sshKey", p.ssh_key);
  optional_text(w, "signingMode", p.signing_mode);
  optional_text(w, "signingKey", p.signing_key);
  if (p.directories) write_directories(w, *p.directories);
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
  json::JsonWriter writer(out);
  write_profiles(writer, profiles);
  return out;
}

void serialize_profiles_field(json::JsonWriter& writer, std::string_view key, const std::vector<Profile>& profiles) {
  writer.key(key);
  write_profiles(writer, profiles);
}

void serialize_directories_field(json::JsonWriter& writer, const std::vector<std::string>& directories) {
  write_directories(writer, directories);
}

void serialize_profile_pretty(json::JsonWriter& writer, const Profile& profile) { write_profile(writer, profile); }

void serialize_profiles_pretty(json::JsonWriter& writer, const std::vector<Profile>& profiles) {
  write_profiles(writer, profiles);
}

void serialize_pull_rebase_field_pretty(json::JsonWriter& writer, bool pull_rebase) {
  writer.key("pullRebase");
  writer.boolean(pull_rebase);
}

void serialize_directories_field_pretty(json::JsonWriter& writer, const std::vector<std::string>& directories) {
  write_directories(writer, directories);
}

json::JsonValue profile_to_value(const Profile& p) {
  json::JsonValue v = json::JsonValue::object();
  json::JsonObject& o = v.get_ref<json::JsonObject&>();
  o.emplace("id", p.id);
  o.emplace("name", p.name);
  o.emplace("email", p.email);
  auto text = [&](const char* key, const std::optional<std::string>& t) {
    if (t) o.emplace(key, *t);
  };
  text("description", p.description);
  text("editor", p.editor);
  if (p.pull_rebase) o.emplace("pullRebase", *p.pull_rebase);
  text("autocrlf", p.autocrlf);
  text("defaultBranch", p.default_branch);
  text("pushDefault", p.push_default);
  text("colorUi", p.color_ui);
  text("sshKey", p.ssh_key);
  text("signingMode", p.signing_mode);
  text("signingKey", p.signing_key);
  if (p.directories) {
    json::JsonValue dirs = json::JsonValue::array();
    for (const std::string& d : *p.directories) dirs.push_back(d);
    o.emplace("directories", std::move(dirs));
  }
  return v;
}

json::JsonValue profiles_to_value(const std::vector<Profile>& profiles) {
  json::JsonValue v = json::JsonValue::array();
  json::JsonArray& a = v.get_ref<json::JsonArray&>();
  a.reserve(profiles.size());
  for (const Profile& p : profiles) a.push_back(profile_to_value(p));
  return v;
}

}  // namespace ostrel
