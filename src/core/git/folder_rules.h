#pragma once
// Folder rules: one include file per profile with folders, in the data
// folder's "includes" folder, and one global "includeIf.gitdir:<folder>/.path"
// entry per folder naming it (and one more for the folder a link leads to).
// A sync writes the include files that differ, then hands the wanted rules
// to the global configuration's writer, which changes the file in one step
// so that a repository under a bound folder takes the profile of the
// innermost bound folder that holds it. Conditional includes that point
// elsewhere are never touched.
//
// Thread-safety: syncs take the global configuration's write lock, which
// the caller must not hold. Blocks while git runs.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/git/config_entries.h"
#include "core/model/profile.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// The stored profiles, read by the caller; none when they cannot be read.
// Called under the write lock, so a list read before a save's own sync is
// never applied after it.
using ProfilesLoader = std::function<std::optional<std::vector<model::Profile>>()>;

// Fails with the failure that stopped the sync, or with the warnings joined
// with " · " when some profile or rule could not be brought in line.
Status sync_folder_rules(const std::vector<model::Profile>& profiles, process::ProcessRunner& runner = process::system_process_runner());

// Syncs from the loaded profiles (which does nothing when no profile has
// folders and there is no includes folder) and returns the sync's text,
// which also goes to standard error. A list that cannot be loaded does nothing.
std::optional<std::string> sync_folder_rules_from(const ProfilesLoader& load,
                                                  process::ProcessRunner& runner = process::system_process_runner());

// The activation's keys and the folder rules of the loaded profiles, as one
// change of the global file. Fails as the write does; the warnings are the
// sync's text (none when all went well). A list that cannot be loaded
// leaves the rules as they stand.
Result<std::optional<std::string>> write_settings_and_rules(const std::vector<ConfigEntry>& settings,
                                                            const ProfilesLoader& load, process::ProcessRunner& runner);

}  // namespace ostrel::git
