// Compact JSON of the command answers.

#include "core/model/answers.h"

#include "core/model/profile_fields.h"

namespace ostrel::model {

namespace {

// Calls key() and string() as a pair, which keeps the writer's rule that a value follows its key.
void text_member(json::JsonWriter& w, std::string_view key, const std::string& text) {
  w.key(key);
  w.string(text);
}

}  // namespace

std::string update_profile_answer_to_json(const UpdateProfileAnswer& a) {
  std::string out;
  json::JsonWriter w(out);
  w.begin_object();
  w.key("success");
  w.boolean(a.success);
  // Absent texts leave no member behind, so a success with only a warning "x" gives
  // {"success":true,"warning":"x"}.
  if (a.error) text_member(w, "error", *a.error);
  if (a.warning) text_member(w, "warning", *a.warning);
  w.end_object();
  return out;
}

std::string active_profile_answer_to_json(const ActiveProfileAnswer& a) {
  std::string out;
  json::JsonWriter w(out);
  w.begin_object();
  for (const ProfileFieldRow& field : kGitFields) {
    // Each row points to a member of the answer through either live.flag or live.text. A null flag
    // means the text pointer is followed, so a row without a flag must have a text. Row order in
    // kGitFields sets the member order.
    if (field.live.flag) {
      w.key(field.key);
      w.boolean(a.*field.live.flag);
    } else {
      text_member(w, field.key, a.*field.live.text);
    }
  }
  w.key("matchedProfileId");
  // This key is written even without a match, as null, unlike the optional members below.
  if (a.matched_profile_id) {
    w.string(*a.matched_profile_id);
  } else {
    w.null();
  }
  // The test asks whether a value is present, not whether it is true: a stored false is still
  // written as false.
  if (a.processing_in_progress) {
    w.key("processingInProgress");
    w.boolean(*a.processing_in_progress);
  }
  if (a.error) {
    w.key("error");
    w.boolean(*a.error);
  }
  if (a.message) text_member(w, "message", *a.message);
  w.end_object();
  return out;
}

std::string ssh_test_answer_to_json(const SshTestAnswer& a) {
  std::string out;
  json::JsonWriter w(out);
  w.begin_object();
  w.key("success");
  w.boolean(a.success);
  text_member(w, "message", a.message);
  w.end_object();
  return out;
}

std::string save_settings_answer_to_json(const SaveSettingsAnswer& a) {
  std::string out;
  json::JsonWriter w(out);
  w.begin_object();
  // The settings object goes through the same writer, whose frame then supplies the comma before
  // "warning".
  serialize_settings_field(w, "settings", a.settings);
  w.key("warning");
  if (a.warning) {
    w.string(*a.warning);
  } else {
    w.null();
  }
  w.end_object();
  return out;
}

// Takes a writer instead of returning text, so the object can also be placed inside a document
// already being written.
void serialize_import_answer(json::JsonWriter& w, const ImportAnswer& a) {
  w.begin_object();
  serialize_profiles_field(w, "profiles", a.profiles);
  text_member(w, "path", a.path);
  w.end_object();
}

void serialize_export_answer(json::JsonWriter& w, const ExportAnswer& a) {
  w.begin_object();
  text_member(w, "path", a.path);
  w.end_object();
}

std::string import_answer_to_json(const std::optional<ImportAnswer>& answer) {
  // No writer is needed here; the bare word null is a complete JSON text.
  if (!answer) return "null";
  std::string out;
  json::JsonWriter w(out);
  serialize_import_answer(w, *answer);
  return out;
}

std::string export_answer_to_json(const std::optional<ExportAnswer>& answer) {
  if (!answer) return "null";
  std::string out;
  json::JsonWriter w(out);
  serialize_export_answer(w, *answer);
  return out;
}

}  // namespace ostrel::model
