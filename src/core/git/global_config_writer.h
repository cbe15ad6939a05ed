#pragma once
// The one owner of every write to the user's global Git configuration: an
// activation's keys and the folder rules are worked out whole against the
// file as it stands (config_plan.h), made on a draft, and the draft replaces
// the file in one rename under git's own lock of it. A reader, a commit in
// a bound repository say, sees the whole file of before or the whole file
// of after, never a mix; another `git config` meanwhile waits or fails
// instead of interleaving; a file that changed under the draft is planned
// again from what it holds then.
//
// Thread-safety: GlobalConfigWriteLock serialises this process's writers
// (an activation from the tray while a save runs); it is not recursive, so
// a holder never takes it again. write_global_config requires it held.
// cut_global_config_writes may be called from any thread.

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/result.h"
#include "core/git/config_entries.h"
#include "core/git/config_plan.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// Held for its lifetime.
class GlobalConfigWriteLock {
 public:
  GlobalConfigWriteLock();
  GlobalConfigWriteLock(const GlobalConfigWriteLock&) = delete;
  GlobalConfigWriteLock& operator=(const GlobalConfigWriteLock&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
};

struct GlobalChange {
  std::vector<ConfigEntry> settings;             // keys to set or unset
  std::optional<std::vector<WantedRule>> rules;  // none: the folder rules stay as they are
  std::string managed_prefix;                    // needed with rules
  std::set<std::string> held_values;             // include files whose rules stay where they are
};

// Makes the file hold the change: one listing run when it does already,
// one more run to check the draft otherwise. Answers the planner's
// warnings. Fails with "Failed to run git: ..." or with why the file could
// not be read or replaced; the file is then as it was.
Result<std::vector<std::string>> write_global_config(const GlobalChange& change, process::ProcessRunner& runner);

// Quitting: from now on no change reaches the file, and a change in its
// final step has ended when this returns. A change cut so leaves the file
// as it was.
void cut_global_config_writes();
// The process goes on after all: changes reach the file again.
void resume_global_config_writes();

}  // namespace ostrel::git
