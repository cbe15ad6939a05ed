/*
 * Loads the profile list whole from disk and writes it back whole, with the rules a list must pass
 * before it is stored. Loading goes from the bounded file read through the JSON parser to two
 * repairs in memory: refused push defaults are dropped and repeated ids replaced. Writing checks
 * the count, the fields and the folders first, then builds the text, moves an existing file that
 * does not load aside, and replaces the file last. The only state kept between calls is the last
 * report of repeated ids.
 */
#include "core/store/profile_store.h"

#include <iostream>
#include <mutex>
#include <unordered_map>

#include "core/json/writer.h"
#include "core/rules/field_rules.h"
#include "core/rules/folder_path.h"
#include "core/rules/ssh_key_rules.h"
#include "core/store/aside_copy.h"
#include "core/store/atomic_file.h"
#include "core/store/data_folder.h"
#include "core/store/profile_ids.h"
#include "core/store/stored_file.h"
#include "core/text/case_mapping.h"
#include "core/text/trim.h"

namespace ostrel::store {

namespace {

// Counted in bytes, not characters, so text outside ASCII reaches it sooner; a value of exactly
// 512 bytes still passes.
constexpr std::size_t kFieldLimit = 512;

// Shared by load_profiles and by write_profiles_file, which uses it to find out whether the file
// on disk still loads. Repeated ids are left as they are here; load_profiles replaces them.
Result<std::vector<model::Profile>> load_profiles_from(const std::filesystem::path& path) {
  Result<std::string> read = read_stored_file(path, kMaxProfilesFileBytes, /*require_utf8=*/true);
  // No file is the normal state before the first save. This test and the next must come before the
  // general one, which would also catch both cases but with a less exact result.
  if (read.is_not_found()) return std::vector<model::Profile>{};
  if (read.is_too_large()) return failure("Profiles file is too large");
  if (!read.ok()) return failure("Failed to read profiles: " + read.error());

  Result<std::vector<model::Profile>> profiles = model::parse_profiles_json(read.value());
  if (!profiles.ok()) return failure(profiles_parse_error(profiles.error()));
  // A refused value costs its profile that one setting, not the user the load of the whole list.
  drop_invalid_push_defaults(profiles.value());
  return profiles;
}

// One line on standard error for each new set of repeated ids, not one
// for every reading of the same file.
void report_fresh_ids(const std::vector<FreshId>& given) {
  std::string line = "Profile ids repeated in profiles.json; until the next save of the profiles:";
  for (const FreshId& f : given) line += " \"" + f.name + "\" has the id " + f.new_id + " instead of " + f.old_id + ";";
  // Each entry ends in a semicolon and the last one is cut off. The caller passes only non-empty
  // lists; with an empty one the colon of the heading would go instead.
  line.pop_back();
  // Loads may run on several threads, so the remembered line is compared and replaced under a
  // lock. Only the latest line is kept: the sets A, B and A again in turn give three reports.
  static std::mutex mutex;
  static std::string last;
  std::lock_guard<std::mutex> lock(mutex);
  if (line == last) return;
  last = line;
  std::cerr << line << '\n';
}

}  // namespace

std::string profiles_parse_error(std::string_view reader_message) {
  return "Failed to parse profiles: " + std::string(reader_message);
}

void drop_invalid_push_defaults(std::vector<model::Profile>& profiles) {
  for (model::Profile& profile : profiles) {
    if (profile.push_default && !rules::is_valid_push_default(*profile.push_default)) profile.push_default.reset();
  }
}

Result<std::vector<model::Profile>> load_profiles() {
  Result<std::filesystem::path> path = profiles_file_path();
  if (!path.ok()) return failure(std::move(path).error());
  Result<std::vector<model::Profile>> profiles = load_profiles_from(path.value());
  if (profiles.ok()) {
    // The call changes the list in place, so the profiles returned below already carry their fresh
    // ids; `given` serves only the report.
    if (std::vector<FreshId> given = give_repeated_ids_fresh_ones(profiles.value()); !given.empty()) {
      report_fresh_ids(given);
    }
  }
  return profiles;
}

std::optional<std::vector<model::Profile>> load_profiles_if_readable() {
  Result<std::vector<model::Profile>> loaded = load_profiles();
  // The reason for the failure is dropped here. A missing file is no failure: it gives an empty
  // list, which callers must tell apart from nothing.
  if (!loaded.ok()) return std::nullopt;
  return std::move(loaded).value();
}

Status validate_profile(const model::Profile& p) {
  // Trimming serves this test alone: an id of blanks is refused, while one with blanks around it
  // passes untouched, and the length below is that of the untrimmed text.
  if (text::trim(p.id).empty()) return failure("Profile id is required");
  if (p.id.size() > kFieldLimit) return failure("Profile id is too long");
  if (Status s = rules::validate_identity(p.name, p.email); !s.ok()) return s;
  if (p.description) {
    if (p.description->size() > kFieldLimit) return failure("Description is too long");
    if (p.description->find('\0') != std::string::npos) return failure("Invalid description");
  }
  if (p.editor) {
    if (Status s = rules::validate_editor(*p.editor); !s.ok()) return s;
  }
  if (p.ssh_key) {
    if (Status s = rules::validate_ssh_key_syntax(*p.ssh_key); !s.ok()) return s;
  }
  if (p.autocrlf) {
    if (Status s = rules::validate_autocrlf(*p.autocrlf); !s.ok()) return s;
  }
  if (p.color_ui) {
    if (Status s = rules::validate_color_ui(*p.color_ui); !s.ok()) return s;
  }
  if (p.default_branch) {
    if (Status s = rules::validate_default_branch(*p.default_branch); !s.ok()) return s;
  }
  if (p.push_default) {
    if (Status s = rules::validate_push_default(*p.push_default); !s.ok()) return s;
  }
  // Mode and key go to one rule together, and unlike the optional fields above they are checked
  // even when both are absent; an absent one is passed as an empty string.
  if (Status s = rules::validate_signing(p.signing_mode.value_or(""), p.signing_key.value_or("")); !s.ok()) return s;
  if (p.directories) {
    for (const std::string& folder : *p.directories) {
      // Only whether the folder can be normalized matters here. The normal form is thrown away, so
      // the profile keeps the folder as typed; collisions are left to validate_folder_rules.
      Result<std::string> normal = rules::normalize_folder_path(folder);
      if (!normal.ok()) return failure(std::move(normal).error());
    }
  }
  return {};
}

Status validate_folder_rules(const std::vector<model::Profile>& profiles) {
  // One map for all profiles finds a collision in a single pass: emplace refuses a key that is
  // already there and hands back the earlier entry, whose owner goes into the message. A folder
  // listed twice in one profile fails too, with that profile named on both sides.
  std::unordered_map<std::string, std::string> owners;  // folder key -> trimmed profile name
  for (const model::Profile& profile : profiles) {
    if (!profile.directories) continue;
    for (const std::string& folder : *profile.directories) {
      Result<std::string> normal = rules::normalize_folder_path(folder);
      if (!normal.ok()) return failure(std::move(normal).error());
      std::string name(text::trim(profile.name));
#ifdef _WIN32
      // File names on Windows normally ignore letter case, so folders that differ only in case
      // must share a key. The message below uses the form before lower-casing.
      auto [it, added] = owners.emplace(text::to_lower(normal.value()), name);
#else
      // Folder rules tell letter case apart here, as the file system does.
      auto [it, added] = owners.emplace(normal.value(), name);
#endif
      if (!added) {
        return failure("Folder " + normal.value() + " is assigned to both \"" + it->second + "\" and \"" + name +
                       "\"");
      }
    }
  }
  return {};
}

Status write_profiles_file(std::vector<model::Profile> profiles) {
  if (profiles.size() > kMaxStoredProfiles) {
    return failure("Too many profiles (max " + std::to_string(kMaxStoredProfiles) + ")");
  }
  for (const model::Profile& profile : profiles) {
    if (Status s = validate_profile(profile); !s.ok()) return s;
  }
  // Runs after the checks of the single profiles, so each folder is already known to normalize and
  // what is left to find is a collision.
  if (Status s = validate_folder_rules(profiles); !s.ok()) return s;

  Result<std::filesystem::path> path = profiles_file_path();
  if (!path.ok()) return failure(std::move(path).error());

  std::string body;
  json::JsonWriter writer(body, "  ");
  model::serialize_profiles_pretty(writer, profiles);
  // The list was taken by value and its text is now in `body`; destroying the profiles here avoids
  // holding them beside the list that is parsed from the old file below.
  profiles.clear();
  // Control characters stored as six-byte escapes can make a valid list
  // larger than any load accepts; such a file would lock the user out.
  if (body.size() > kMaxProfilesFileBytes) return failure("Profiles file is too large");
  // A file that does not load may still be the user's only copy of the list
  // (a stray comma typed by hand, say): it is kept, not written over.
  if (Result<std::vector<model::Profile>> current = load_profiles_from(path.value()); !current.ok()) {
    // The load error goes along as the reason. If the file cannot be moved aside, the save is
    // given up rather than replacing it. A missing file loads as an empty list and does not get
    // here.
    if (Status s = move_aside(path.value(), current.error()); !s.ok()) return s;
  }
  return write_atomic(path.value(), std::move(body));
}

}  // namespace ostrel::store
