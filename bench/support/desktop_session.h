#pragma once
// What the benchmarks that run real windows share: a session bus of their
// own, a private Xvfb, a throw-away HOME, and quiet child processes.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace ostrel::bench {

// Runs this program again inside dbus-run-session, once: returns only in the
// re-run (true) or when dbus-run-session cannot be started (false).
inline bool in_own_session_bus(int argc, char** argv) {
  if (getenv("OSTREL_BENCH_IN_SESSION")) return true;
  setenv("OSTREL_BENCH_IN_SESSION", "1", 1);
  std::vector<char*> args = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--"), argv[0]};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("dbus-run-session", args.data());
  std::perror("dbus-run-session");
  return false;
}

// Starts `args`, with `quiet` its standard output and error going nowhere,
// and with `input` >= 0 reading that descriptor; its pid, or -1.
inline pid_t spawn(const std::vector<std::string>& args, bool quiet, int input = -1) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// An Xvfb of our own; returns its pid and sets DISPLAY.
inline pid_t start_xvfb() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return -1;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

// Points HOME, the XDG folders and Git's global file into `home`.
inline void set_home(const std::string& home) {
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("GIT_CONFIG_GLOBAL", (home + "/.gitconfig").c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GDK_BACKEND", "x11", 1);
}

}  // namespace ostrel::bench
