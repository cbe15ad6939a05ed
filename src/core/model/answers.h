#pragma once
// The command answers and their compact JSON texts (what the page receives).

#include <optional>
#include <string>
#include <vector>

#include "core/json/writer.h"
#include "core/model/app_settings.h"
#include "core/model/profile.h"

namespace ostrel::model {

struct UpdateProfileAnswer {
  bool success = false;
  std::optional<std::string> error;
  std::optional<std::string> warning;
};

struct ActiveProfileAnswer {
  std::string name;
  std::string email;
  std::string editor;
  bool pull_rebase = false;
  std::string autocrlf;
  std::string default_branch;
  std::string push_default;
  std::string color_ui;
  std::string ssh_key;
  std::string signing_mode;
  std::string signing_key;
  std::optional<std::string> matched_profile_id;    // null when absent
  std::optional<bool> processing_in_progress;       // left out when absent
  std::optional<bool> error;                        // left out when absent
  std::optional<std::string> message;               // left out when absent
};

struct SshTestAnswer {
  bool success = false;
  std::string message;
};

struct SaveSettingsAnswer {
  AppSettings settings;
  std::optional<std::string> warning;  // null when absent
};

struct ImportAnswer {
  std::vector<Profile> profiles;
  std::string path;
};

struct ExportAnswer {
  std::string path;
};

std::string update_profile_answer_to_json(const UpdateProfileAnswer& answer);
std::string active_profile_answer_to_json(const ActiveProfileAnswer& answer);
std::string ssh_test_answer_to_json(const SshTestAnswer& answer);
std::string save_settings_answer_to_json(const SaveSettingsAnswer& answer);
// No record (a cancelled dialog) gives "null".
std::string import_answer_to_json(const std::optional<ImportAnswer>& answer);
std::string export_answer_to_json(const std::optional<ExportAnswer>& answer);
void serialize_import_answer(json::JsonWriter& writer, const ImportAnswer& answer);
void serialize_export_answer(json::JsonWriter& writer, const ExportAnswer& answer);

}  // namespace ostrel::model
