#pragma once
// Folder rules: one include file per profile with folders, in the data
// folder's "includes" folder, and one global "includeIf.gitdir/i:<folder>/.path"
// entry per folder naming it. Every sync brings both in line with the list
// it is given and writes only what differs, so that a bound repository never
// goes without its identity; the rules stand outer folders first, so the
// innermost bound folder wins. Conditional includes that point elsewhere are
// never touched.
//
// Thread-safety: syncs hold the global configuration's write lock, which
// the caller must not hold. Two syncs at once (a save while a tray
// activation runs) would otherwise share temporary files and undo each
// other's rules. Blocks while git runs.

#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/model/profile.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// Fails with the failure that stopped the sync, or with the warnings joined
// with " · " when some profile or rule could not be brought in line.
Status sync_folder_rules(const std::vector<model::Profile>& profiles, process::ProcessRunner& runner = process::system_process_runner());

// Syncs from the stored profiles (which does nothing when no profile has
// folders and there is no includes folder) and returns the sync's text,
// which also goes to standard error. An unreadable store does nothing.
std::optional<std::string> sync_folder_rules_from_store(process::ProcessRunner& runner = process::system_process_runner());

}  // namespace ostrel::git
