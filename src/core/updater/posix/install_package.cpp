#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/updater/install_package.h"
#include "core/updater/updater.h"

namespace ostrel::updater {

namespace {

std::string os_error(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

Status install_package(const UpdaterConfig& config, const UpdatePackage&, const std::string& content) {
  return replace_executable(config.target, content);
}

Status replace_executable(const std::filesystem::path& target, const std::string& content) {
  struct stat old_stat {};
  if (::stat(target.c_str(), &old_stat) != 0) return failure(os_error("Cannot install the update: " + target.string()));
  std::filesystem::path folder = target.parent_path();
  std::filesystem::path temp = folder / ("." + target.filename().string() + ".update-" +
                                         std::to_string(::getpid()) + ".tmp");
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return failure(os_error("Cannot install the update: the folder " + folder.string() + " is not writable"));
  auto fail = [&](const std::string& what) {
    Failure failed = failure(os_error(what));
    ::close(fd);
    ::unlink(temp.c_str());
    return failed;
  };
  size_t off = 0;
  while (off < content.size()) {
    ssize_t n = ::write(fd, content.data() + off, content.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot install the update: writing the new executable failed");
    }
    off += static_cast<size_t>(n);
  }
  if (::fchmod(fd, old_stat.st_mode & 07777) != 0) return fail("Cannot install the update: setting its mode failed");
  if (::fsync(fd) != 0) return fail("Cannot install the update: flushing the new executable failed");
  ::close(fd);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    Failure failed = failure(os_error("Cannot install the update: replacing " + target.string() + " failed"));
    ::unlink(temp.c_str());
    return failed;
  }
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace ostrel::updater
