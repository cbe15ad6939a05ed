#include "app/startup/folder_rules_repair.h"

#include "app/commands/task_pool.h"
#include "core/git/folder_rules.h"

namespace ostrel::startup {

std::future<void> start_folder_rules_repair() {
  // Off the main thread: the window must not wait for git.
  return commands::spawn_blocking([] { git::sync_folder_rules_from_store(); });
}

}  // namespace ostrel::startup
