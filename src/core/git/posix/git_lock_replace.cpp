#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/git/global_config_file.h"

namespace ostrel::git {
namespace {

struct Lock {
  std::string path;
  std::filesystem::path note;
  int fd = -1;
  bool renamed = false;
  // Unlinking after a successful rename could delete a lock another process has since created
  // under the same name. The note goes last, so a kill in between still leaves the lock named.
  ~Lock() {
    if (fd >= 0) ::close(fd);
    if (!renamed) ::unlink(path.c_str());
    std::error_code ignored;
    std::filesystem::remove(note, ignored);
  }
};

// "<pid>\n<lock path>"
void write_note(const std::filesystem::path& note, const std::string& lock_path) {
  std::error_code ignored;
  std::filesystem::create_directories(note.parent_path(), ignored);
  std::ofstream(note, std::ios::trunc) << ::getpid() << "\n" << lock_path;
}

// write may take only part of the bytes, so the loop continues from done and retries when a signal
// interrupts it.
bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Result<Replaced> replace_under_git_lock(const std::filesystem::path& target, const std::optional<std::string>& expected,
                                        const std::string& bytes, const std::filesystem::path& owner_note) {
  const std::string lock_path = target.string() + ".lock";
  // Named before the lock exists, so that no kill leaves a lock of ours unnamed.
  write_note(owner_note, lock_path);
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Saved first, because removing the note may change errno.
    const int error = errno;
    std::error_code ignored;
    std::filesystem::remove(owner_note, ignored);
    if (error == EEXIST) return Replaced::kBusy;
    return failure("Could not lock " + target.string() + ": " + std::strerror(error));
  }
  Lock lock{lock_path, owner_note, fd};
  Result<std::optional<std::string>> now = read_config_bytes(target);
  if (!now.ok()) return failure(std::move(now).error());
  // Compared with the lock held, so no writer that honours the lock can slip in between this check
  // and the rename.
  if (now.value() != expected) return Replaced::kChanged;
  struct stat info {};
  // The rename would otherwise replace the target's permissions, turning 0600 into the lock's own
  // mode.
  if (::stat(target.c_str(), &info) == 0) (void)::fchmod(fd, info.st_mode & 07777);
  // Flushed before the rename, so that a power cut cannot leave the target's name on unwritten
  // data.
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
    return failure("Could not write " + lock_path + ": " + std::strerror(errno));
  }
  ::close(lock.fd);
  // Keeps the destructor from closing a descriptor number that may have been reused.
  lock.fd = -1;
  if (::rename(lock_path.c_str(), target.c_str()) != 0) {
    return failure("Could not replace " + target.string() + ": " + std::strerror(errno));
  }
  lock.renamed = true;
  // The rename itself survives a power cut once the folder is flushed.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return Replaced::kDone;
}

void remove_abandoned_lock(const std::filesystem::path& target, const std::filesystem::path& owner_note) {
  std::ifstream in(owner_note);
  long pid = 0;
  std::string named;
  if (!(in >> pid) || !std::getline(in >> std::ws, named)) return;
  in.close();
  const std::string lock_path = target.string() + ".lock";
  // A pid of zero or less would address process groups in kill, and a lock of this very process
  // may be in use.
  if (named != lock_path || pid <= 0 || pid == ::getpid()) return;
  // Signal 0 only tests for existence. Any error but ESRCH, such as EPERM for another user's
  // process, leaves the lock alone.
  if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return;
  ::unlink(lock_path.c_str());
  std::error_code ignored;
  std::filesystem::remove(owner_note, ignored);
}

}  // namespace ostrel::git
