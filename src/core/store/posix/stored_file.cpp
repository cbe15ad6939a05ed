/*
 * Reads, probes, renames and overwrites stored files through POSIX calls, turning errno into
 * failure text. Reading keeps "not found" and "too large" apart from other errors, so callers can
 * treat a missing file differently from one that exists but cannot be read. The functions share no
 * state; each opens and closes its own descriptor.
 */
#include "core/store/stored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/text/utf8.h"

namespace ostrel::store {

namespace {

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

Result<std::string> read_stored_file(const std::filesystem::path& path, size_t limit, bool require_utf8) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // Saved first, because the lstat inside nothing_at may overwrite errno.
    int error = errno;
    // stat follows links but nothing_at does not, so a dangling link is reported as an error and
    // not as a missing file.
    if (nothing_at(path)) return not_found();
    return failure(errno_text(error));
  }

  // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure(errno_text(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  // Asked again of the open descriptor, since the path may have come to name another file after
  // the first stat.
  if (::fstat(fd, &info) != 0) return failure(errno_text(errno));
  if (!S_ISREG(info.st_mode)) return failure("not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > limit) return too_large();

  // The size may change under us; read up to one byte past the limit to tell.
  std::string content;
  // The spare byte lets an unchanged file finish without growing the buffer: 100 bytes go into
  // 101, and the next read returns 0.
  content.resize(static_cast<size_t>(info.st_size) + 1);
  size_t used = 0;
  while (true) {
    if (used == content.size()) {
      // A full buffer larger than the limit already proves the file too large, so reading stops
      // there.
      if (content.size() > limit) break;
      content.resize(std::min(limit + 1, content.size() * 2 + 4096));
    }
    ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno_text(errno));
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  content.resize(used);
  if (content.size() > limit) return too_large();
  if (require_utf8 && !text::is_valid_utf8(content)) return failure("stream did not contain valid UTF-8");
  return content;
}

bool nothing_at(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

Result<bool> rename_if_free(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // These two errors mean the flag or the call is not supported, so the fallback below is tried;
  // others are final.
  if (errno != EINVAL && errno != ENOSYS) return failure(errno_text(errno));
  // A file system without RENAME_NOREPLACE: look first, then rename.
  if (!nothing_at(to)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return failure(errno_text(errno));
  return true;
}

Result<FileFacts> file_facts(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return failure(errno_text(errno));
  return FileFacts{S_ISREG(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
}

Status write_in_place(const std::filesystem::path& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failure(errno_text(errno));
  size_t done = 0;
  int error = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    // write may take only part of the bytes; the loop goes on from where it stopped.
    done += static_cast<size_t>(n);
  }
  // close can report a write error that came late; an earlier error takes precedence.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return failure(errno_text(error));
  return {};
}

}  // namespace ostrel::store
