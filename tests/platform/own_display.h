#pragma once
// An Xvfb of the tests' own, for tests that need the real toolkit.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/temp_home.h"

extern char** environ;

namespace ostrel::platform {

// Xvfb on the first free display number, which it writes to a pipe once ready.
class OwnDisplay {
 public:
  OwnDisplay() {
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    char c;
    while (pid_ != 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) display_ = std::make_unique<testing::ScopedEnv>("DISPLAY", ":" + number);
  }
  ~OwnDisplay() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return display_ != nullptr; }

 private:
  pid_t pid_ = 0;
  std::unique_ptr<testing::ScopedEnv> display_;
};

// One display for the whole test program: GTK opens its display once, and a
// loop iteration on a display whose server has gone ends the process.
inline OwnDisplay& shared_display() {
  static OwnDisplay display;
  return display;
}

}  // namespace ostrel::platform
