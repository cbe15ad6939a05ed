// posix_spawnp-based runner. Every descriptor the parent opens is close-on-exec
// and the child closes everything above standard error before exec, so no
// descriptor of the application (sockets, files of other threads) leaks into it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "core/process/process_runner.h"

extern char** environ;

namespace ostrel::process {
namespace {

std::string os_error_text(int err) { return std::error_code(err, std::generic_category()).message(); }

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Moves a descriptor above the standard streams, so that the child's dup2
// onto 0, 1 and 2 can never overwrite another pipe end when the application
// itself runs with a standard stream closed.
int above_std_streams(int fd) {
  if (fd > STDERR_FILENO) return fd;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  int saved = errno;
  ::close(fd);
  errno = saved;
  return moved;
}

// Returns 0 or an errno value.
int make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  int r = above_std_streams(fds[0]);
  int w = above_std_streams(fds[1]);
  int err = errno;
  if (r < 0 || w < 0) {
    if (r >= 0) ::close(r);
    if (w >= 0) ::close(w);
    return err;
  }
  read_end.reset(r);
  write_end.reset(w);
  return 0;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attr);
    // The application may block or ignore signals (a GUI toolkit ignores
    // SIGPIPE); the child starts with the defaults and nothing blocked.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attr, &all);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

int wait_exit_code(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reads both pipes until each reaches end of file; polling both avoids the
// deadlock of a child blocked on a full pipe we are not reading.
void drain(Fd& out_fd, std::string& out, Fd& err_fd, std::string& err) {
  char buffer[65536];
  while (out_fd.get() >= 0 || err_fd.get() >= 0) {
    pollfd fds[2] = {{out_fd.get(), POLLIN, 0}, {err_fd.get(), POLLIN, 0}};
    int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    Fd* ends[2] = {&out_fd, &err_fd};
    std::string* sinks[2] = {&out, &err};
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ends[i]->reset();
      }
    }
  }
  out_fd.reset();
  err_fd.reset();
}

class SpawnRunner final : public ProcessRunner {
 public:
  RunResult run(const ProcessRequest& request) override {
    try {
      return run_checked(request);
    } catch (const std::exception& e) {
      // Only allocation can throw here; a run whose output was cut short must
      // not pass for a successful one.
      return failure(e.what());
    }
  }

 private:
  static RunResult run_checked(const ProcessRequest& request) {
    ProcessExit result;
    std::vector<char*> argv;
    argv.reserve(request.args.size() + 2);
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const std::string& arg : request.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    Fd out_read, out_write, err_read, err_write;
    bool reading = request.mode == RunMode::kRead;
    if (reading) {
      int rc = make_pipe(out_read, out_write);
      if (rc == 0) rc = make_pipe(err_read, err_write);
      if (rc != 0) return failure(os_error_text(rc));
      ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
      ::posix_spawn_file_actions_adddup2(&setup.actions, out_write.get(), STDOUT_FILENO);
      ::posix_spawn_file_actions_adddup2(&setup.actions, err_write.get(), STDERR_FILENO);
    }
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (!request.working_folder.empty()) {
      ::posix_spawn_file_actions_addchdir_np(&setup.actions, request.working_folder.c_str());
    }

    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, request.program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    if (rc != 0) return failure(os_error_text(rc));
    if (reading) {
      out_write.reset();
      err_write.reset();
      try {
        drain(out_read, result.out, err_read, result.err);
      } catch (...) {
        // Out of memory while capturing: stop reading (the child then sees a
        // closed pipe) but still reap it, then report the failure.
        out_read.reset();
        err_read.reset();
        wait_exit_code(pid);
        throw;
      }
    }
    result.exit_code = wait_exit_code(pid);
    return result;
  }
};

}  // namespace

ProcessRunner& system_process_runner() {
  static SpawnRunner runner;
  return runner;
}

RunResult run_process(const std::string& program, const std::vector<std::string>& args, RunMode mode) {
  return system_process_runner().run(ProcessRequest{program, args, mode, {}});
}

}  // namespace ostrel::process
