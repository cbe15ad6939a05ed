#include "core/store/migration.h"

#include <optional>

#include "core/model/profile.h"
#include "core/store/data_folder.h"
#include "core/store/profile_store.h"
#include "core/store/stored_file.h"
#include "core/text/native_path.h"
#include "core/text/utf8.h"

namespace ostrel::store {

namespace fs = std::filesystem;

namespace {

bool attributes_readable(const fs::path& path) { return file_facts(path).ok(); }

// The marker is written in place (created or truncated); only its existence counts.
Status write_marker(const fs::path& marker, std::string_view word) {
  Status written = write_in_place(marker, std::string(word) + "\n");
  if (!written.ok()) return failure(migration_marker_error(written.error()));
  return {};
}

// The candidate's profiles; none when it is missing, not UTF-8, not a
// profile list or empty. A candidate that cannot be read (too large, an I/O
// error, a dangling link) gives its reason instead: it may hold the user's
// profiles, so it must not count as no source.
Result<std::vector<model::Profile>> read_candidate(const fs::path& path) {
  Result<std::string> read = read_stored_file(path, kMaxProfilesFileBytes, /*require_utf8=*/false);
  if (read.is_not_found()) return std::vector<model::Profile>{};
  if (read.is_too_large()) {
    return failure("Could not read " + text::native_path_text(path) + ": larger than " +
                   std::to_string(kMaxProfilesFileBytes) + " bytes");
  }
  if (!read.ok()) return failure("Could not read " + text::native_path_text(path) + ": " + read.error());
  if (!text::is_valid_utf8(read.value())) return std::vector<model::Profile>{};
  Result<std::vector<model::Profile>> profiles = model::parse_profiles_json(read.value());
  if (!profiles.ok()) return std::vector<model::Profile>{};
  return std::move(profiles).value();
}

}  // namespace

std::string migration_marker_error(std::string_view io_error) {
  return "Failed to write migration marker: " + std::string(io_error);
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
    Result<std::vector<model::Profile>> existing = load_profiles();
    if (!existing.ok()) return failure(std::move(existing).error());
    if (!existing.value().empty()) {
      if (Status s = write_marker(marker, "skipped-existing"); !s.ok()) return failure(std::move(s).error());
      return false;
    }
  }

  std::vector<model::Profile> taken;
  std::optional<std::string> unreadable;  // the first candidate that could not be read
  for (const fs::path& candidate : previous_version_candidates()) {
    Result<std::vector<model::Profile>> read = read_candidate(candidate);
    if (!read.ok()) {
      if (!unreadable) unreadable = std::move(read).error();
      continue;
    }
    taken = std::move(read).value();
    if (!taken.empty()) break;
  }
  if (taken.empty()) {
    // Unmarked, so the next start tries again.
    if (unreadable) return failure(std::move(*unreadable));
    if (Status s = write_marker(marker, "no-source"); !s.ok()) return failure(std::move(s).error());
    return false;
  }

  drop_invalid_push_defaults(taken);
  if (Status s = write_profiles_file(std::move(taken)); !s.ok()) return failure(std::move(s).error());
  if (Status s = write_marker(marker, "migrated"); !s.ok()) return failure(std::move(s).error());
  return true;
}

}  // namespace ostrel::store
