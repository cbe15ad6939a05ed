#include "app/startup/folder_rules_repair.h"

#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "app/commands/write_gate.h"
#include "core/git/folder_rules.h"
#include "core/store/profile_store.h"

namespace ostrel::startup {

std::future<void> start_folder_rules_repair() {
  std::packaged_task<void()> repair([] {
#ifndef _WIN32
    // Off the main thread and behind it: the window's first frame goes
    // first, and so it does before the git runs, which inherit the priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
#endif
    (void)commands::write_gate().run([] { git::sync_folder_rules_from(store::load_profiles_if_readable); });
  });
  std::future<void> done = repair.get_future();
  std::thread(std::move(repair)).detach();
  return done;
}

}  // namespace ostrel::startup
