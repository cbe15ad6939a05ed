// import_profiles_file and export_profiles.

#include <cerrno>
#include <cstring>

#include "app/commands/command_args.h"
#include "app/commands/commands.h"
#include "app/commands/dialogs.h"
#include "app/commands/record_args.h"
#include "app/commands/utc_clock.h"
#include "core/env/folders.h"
#include "core/json/value.h"
#include "core/model/answers.h"
#include "core/store/atomic_file.h"
#include "core/store/profile_store.h"
#include "core/store/stored_file.h"
#include "core/text/join.h"
#include "core/text/native_path.h"
#include "core/text/trim.h"

namespace ostrel::commands {
namespace {

// 5 * 1024 * 1024 bytes, the "5 MB" of the refusal texts. A file of exactly this size passes the
// check on its facts; one byte more is refused.
constexpr std::size_t kMaxImportBytes = 5242880;
// Compared with the count of profiles read from the file, before validation, so entries that would
// be dropped later count too.
constexpr std::size_t kMaxImportProfiles = 500;

std::vector<FileFilter> json_filter() { return {{"JSON", {"json"}}}; }

// The file's text, or the refusal text.
Result<std::string> read_import_file(const std::filesystem::path& path) {
  // The facts are taken before the file is read, so a path of the wrong kind or an oversized file
  // is refused without loading it.
  Result<store::FileFacts> facts = store::file_facts(path);
  if (!facts.ok()) return failure("Failed to read file: " + facts.error());
  // A FIFO or a device would block or never end; only plain files are profiles files.
  if (!facts.value().regular) return failure("Failed to read file: not a regular file");
  if (facts.value().size > kMaxImportBytes) return failure("Import file is too large (max 5 MB)");

  // The limit is passed again because the file can grow between the size check and this read.
  Result<std::string> read = store::read_stored_file(path, kMaxImportBytes, /*require_utf8=*/true);
  if (read.ok()) return read;
  if (read.is_too_large()) return failure("Import file is too large (max 5 MB)");
  // A file removed after its facts were taken ends here, with the system's text for ENOENT.
  if (read.is_not_found()) return failure(std::string("Failed to read file: ") + std::strerror(ENOENT));
  return failure("Failed to read file: " + read.error());
}

}  // namespace

// Nothing is stored here: the accepted profiles go back to the page with the path they came from.
// A cancelled dialog answers null, which the page can tell apart from a refusal.
CommandOutcome import_profiles_file(const nlohmann::json&, AppHandle app) {
  OpenFileOptions options{"Import profiles", json_filter(), std::nullopt};
  auto chosen = wait_for_dialog(app.platform.open_file_dialog(options));
  if (!chosen) return resolve_null();

  auto text = read_import_file(*chosen);
  if (!text) return reject_text(text.error());
  auto document = json::parse_json_value(text.value());
  if (!document) return reject_text("Invalid JSON: " + document.error());
  json::JsonValue& root = document.value();
  if (!root.is_object() || !root.contains("profiles")) {
    return reject_text("Invalid profile file format: missing profiles array");
  }
  auto read = model::profiles_from_value(std::move(root["profiles"]));
  if (!read) return reject_text("Invalid profiles data: " + read.error());
  std::vector<model::Profile> profiles = std::move(read).value();

  // Comes before the loop below, so validate_profile sees each profile as this step leaves it.
  store::drop_invalid_push_defaults(profiles);
  if (profiles.size() > kMaxImportProfiles) {
    return reject_text("Too many profiles in file (max " + std::to_string(kMaxImportProfiles) + ")");
  }

  std::vector<model::Profile> kept;
  std::vector<std::string> messages;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    model::Profile& p = profiles[i];
    // Blank means empty after trimming, so a name of spaces counts as missing. The message gives
    // the position counted from 1, as there may be no name to show: a blank email at index 2 gives
    // "Profile #3 is missing id, name, or email".
    if (text::trim(p.name).empty() || text::trim(p.email).empty() || text::trim(p.id).empty()) {
      messages.push_back("Profile #" + std::to_string(i + 1) + " is missing id, name, or email");
    } else if (Status valid = store::validate_profile(p); !valid) {
      messages.push_back(std::string(text::trim(p.name)) + " \xC2\xB7 " + std::string(text::trim(p.email)) + ": " + valid.error());
    } else {
      kept.push_back(std::move(p));
    }
  }
  // One valid profile is enough for an answer; the collected messages are used only when none was
  // kept.
  if (!kept.empty()) return resolve_json(model::import_answer_to_json(model::ImportAnswer{std::move(kept), path_text(*chosen)}));
  if (!messages.empty()) return reject_text("No valid profiles found. " + text::join_messages(messages));
  return reject_text("No valid profiles found in file");
}

// Writes the list the page sends in its arguments, not the one in the store.
CommandOutcome export_profiles(const nlohmann::json& args, AppHandle app) {
  auto profiles = read_profiles_arg(args, "export_profiles");
  if (!profiles) return reject_text(profiles.error());
  // Checked before the dialog opens, so the user isn't asked to name a file that would not be
  // written.
  if (profiles.value().empty()) return reject_text("No profiles to export");

  SaveFileOptions options{"Export profiles", json_filter(), "git-profiles-" + today_ymd() + ".json", std::nullopt};
  // Not the process's working folder, which the user never chose.
  if (auto home = env::home_folder()) options.starting_folder = text::path_from_utf8(*home);
  auto chosen = wait_for_dialog(app.platform.save_file_dialog(options));
  if (!chosen) return resolve_null();

  json::JsonValue document = json::JsonValue::object();
  document["exportDate"] = utc_timestamp();
  document["profiles"] = model::profiles_to_value(profiles.value());
  document["version"] = "1.0";
  // Objects hold their members in key byte order, so every level comes out sorted.
  std::string bytes = json::json_value_to_pretty(document);

  if (Status written = store::write_atomic(*chosen, std::move(bytes)); !written) return reject_text(written.error());
  // The write above uses the path as chosen; only this answer uses path_text, whose replaced bytes
  // could name a different file.
  return resolve_json(model::export_answer_to_json(model::ExportAnswer{path_text(*chosen)}));
}

}  // namespace ostrel::commands
