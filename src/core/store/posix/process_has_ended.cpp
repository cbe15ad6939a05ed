#include <signal.h>

#include <cerrno>

#include "core/store/abandoned_temp_files.h"

namespace ostrel::store {

bool process_has_ended(unsigned long pid) {
  const auto id = static_cast<pid_t>(pid);
  // kill() with no signal only asks whether the process exists; EPERM means
  // it does, as another user's.
  return id > 0 && static_cast<unsigned long>(id) == pid && ::kill(id, 0) != 0 && errno == ESRCH;
}

}  // namespace ostrel::store
