#include "core/store/migration.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/model/profile.h"
#include "core/rules/home.h"
#include "core/store/data_folder.h"
#include "core/store/profile_store.h"
#include "core/store/stored_file.h"
#include "core/text/native_path.h"
#include "core/text/utf8.h"

namespace ostrel {

namespace fs = std::filesystem;

namespace {

bool attributes_readable(const fs::path& path) { return file_facts(path).ok(); }

// The marker is written in place (created or truncated); only its existence counts.
Status write_marker(const fs::path& marker, std::string_view word) {
  Status written = write_in_place(marker, std::string(word) + "\n");
  if (!written.ok()) return failure(migration_marker_error(written.error()));
  return {};
}

// A candidate that is missing, not a bounded regular UTF-8 file, not a
// profile list, or empty is passed over without a word.
std::vector<Profile> read_candidate(const fs::path& path) {
  StoredFileRead read = read_stored_file(path, kMaxProfilesFileBytes, /*require_utf8=*/true);
  if (read.status != StoredFileRead::Status::kOk) return {};
  Result<std::vector<Profile>> profiles = parse_profiles_json(read.content);
  if (!profiles.ok()) return {};
  return std::move(profiles).value();
}

}  // namespace

std::string migration_marker_error(std::string_view io_error) {
  return "Failed to write migration marker: " + std::string(io_error);
}

std::vector<fs::path> previous_version_candidates() {
  std::vector<fs::path> candidates;
  if (std::optional<std::string> home = home_folder()) {
    candidates.push_back(path_from_utf8(*home) / "Library/Application Support/ostrel/profiles.json");
    candidates.push_back(path_from_utf8(*home) / ".config/ostrel/profiles.json");
  }
  if (const char* appdata = std::getenv("APPDATA"); appdata != nullptr && *appdata != '\0' && is_valid_utf8(appdata)) {
    candidates.push_back(fs::path(appdata) / "ostrel" / "profiles.json");
  }
  return candidates;
}

Result<bool> migrate_from_previous_version() {
  Result<fs::path> folder = data_folder();
  if (!folder.ok()) return failure(std::move(folder).error());
  const fs::path marker = folder.value() / kMigrationMarkerName;
  if (attributes_readable(marker)) return false;

  Result<fs::path> store = profiles_file_path();
  if (!store.ok()) return failure(std::move(store).error());
  // Anything at the path, a dangling link too, is the user's and is loaded.
  if (!nothing_at(store.value())) {
    Result<std::vector<Profile>> existing = load_profiles();
    if (!existing.ok()) return failure(std::move(existing).error());
    if (!existing.value().empty()) {
      if (Status s = write_marker(marker, "skipped-existing"); !s.ok()) return failure(std::move(s).error());
      return false;
    }
  }

  std::vector<Profile> taken;
  for (const fs::path& candidate : previous_version_candidates()) {
    taken = read_candidate(candidate);
    if (!taken.empty()) break;
  }
  if (taken.empty()) {
    if (Status s = write_marker(marker, "no-source"); !s.ok()) return failure(std::move(s).error());
    return false;
  }

  drop_invalid_push_defaults(taken);
  if (Status s = write_profiles_file(std::move(taken)); !s.ok()) return failure(std::move(s).error());
  if (Status s = write_marker(marker, "migrated"); !s.ok()) return failure(std::move(s).error());
  return true;
}

}  // namespace ostrel
