// The earlier version's candidate files. Kept apart from the migration, so
// a program that only lists them links without the profile store and ICU.

#include <optional>

#include "core/env/folders.h"
#include "core/store/migration.h"
#include "core/text/native_path.h"

namespace ostrel::store {

namespace fs = std::filesystem;

std::vector<fs::path> previous_version_candidates() {
  std::vector<fs::path> candidates;
  if (std::optional<std::string> home = env::home_folder()) {
    candidates.push_back(text::path_from_utf8(*home) / "Library/Application Support/ostrel/profiles.json");
    candidates.push_back(text::path_from_utf8(*home) / ".config/ostrel/profiles.json");
  }
  if (std::optional<fs::path> appdata = env::environment_path("APPDATA")) {
    candidates.push_back(*appdata / "ostrel" / "profiles.json");
  }
  return candidates;
}

}  // namespace ostrel::store
