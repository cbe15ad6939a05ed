#pragma once
// One-time move of the profiles that the earlier version kept in its own
// "ostrel" folder. The marker "migrated-from-electron" in the data folder
// settles the question for good; without it the migration runs at every start.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace ostrel::store {

inline constexpr const char* kMigrationMarkerName = "migrated-from-electron";

// True when profiles were copied into the new store; false when there was
// nothing to do (marker present, store already filled, no earlier file).
// Runs once at start-up before anything else reads or writes profiles.
Result<bool> migrate_from_previous_version();

// "Failed to write migration marker: " + the I/O error's text.
std::string migration_marker_error(std::string_view io_error);

// The earlier version's possible files, in the order they are tried:
// ~/Library/Application Support/ostrel/profiles.json, ~/.config/ostrel/profiles.json
// (both when a home folder is known), $APPDATA/ostrel/profiles.json (when set).
std::vector<std::filesystem::path> previous_version_candidates();

}  // namespace ostrel::store
