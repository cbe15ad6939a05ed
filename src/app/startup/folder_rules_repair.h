#pragma once
// A save or an activation that was cut short (the process killed, the
// machine switched off) can leave the folder rules pointing at a profile's
// old owner, or in front of a [user] section that then wins over them. Only
// the next save or activation would put them right, so start-up re-syncs
// them once from the stored list.

#include <future>

namespace ostrel::startup {

// Starts one sync of the folder rules from "profiles.json" on a thread of
// its own at a lower priority and returns at once. A sync that finds nothing to change writes
// nothing; it costs only its reading runs of git. Nobody needs to wait for
// it: the future is for tests.
std::future<void> start_folder_rules_repair();

}  // namespace ostrel::startup
