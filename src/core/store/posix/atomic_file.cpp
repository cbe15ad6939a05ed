#include "core/store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <mutex>
#include <system_error>

#include "core/text/utf8.h"

namespace ostrel::store {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// A fixed set of locks picked by the target's path. Two targets may share a
// lock, which only serialises them needlessly; one call never holds two.
std::mutex& lock_for(const fs::path& target) {
  static std::array<std::mutex, 64> locks;
  std::error_code ec;
  fs::path key = fs::absolute(target, ec);
  if (ec) key = target;
  return locks[std::hash<std::string>{}(key.lexically_normal().string()) % locks.size()];
}

struct Split {
  fs::path parent;
  std::string name;
};

Result<Split> split_target(const fs::path& target) {
  // "dir/name/" names "dir/name", as it would for a rename.
  std::string text = target.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  fs::path path(text);
  if (text.empty() || path == path.root_path()) return failure("Invalid target path");
  std::string name = path.filename().string();
  if (name.empty() || name == "." || name == ".." || !text::is_valid_utf8(name)) return failure("Invalid file name");
  return Split{path.parent_path(), name};
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

int write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int fsync_retrying(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// A link (a dotfiles setup, say) stays a link: the file it leads to is the
// one replaced. A dangling link leads to the file it names.
fs::path through_links(const fs::path& path) {
  fs::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code not_a_link;
    fs::path next = fs::read_symlink(at, not_a_link);
    if (not_a_link) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

// The target as written to: its links followed, then split.
Result<Split> resolve_target(const fs::path& target) {
  Result<Split> named = split_target(target);
  if (!named) return named;
  const Split& parts = named.value();
  return split_target(through_links((parts.parent.empty() ? fs::path(".") : parts.parent) / parts.name));
}

}  // namespace

fs::path atomic_temp_path(const fs::path& target) {
  Result<Split> resolved = resolve_target(target);
  const Split split = resolved.ok() ? resolved.value() : Split{};
  return split.parent / ("." + split.name + "." + std::to_string(::getpid()) + ".tmp");
}

Status write_atomic(const fs::path& target, std::string bytes) {
  Result<Split> resolved = resolve_target(target);
  if (!resolved) return failure(std::move(resolved).error());
  const Split& split = resolved.value();
  // A bare "name" lives in the working folder.
  fs::path folder = split.parent.empty() ? fs::path(".") : split.parent;

  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failure("Could not create directory: " + ec.message());
  }

  fs::path temp = folder / ("." + split.name + "." + std::to_string(::getpid()) + ".tmp");
  fs::path final_path = folder / split.name;
  std::lock_guard<std::mutex> guard(lock_for(final_path));

  // A leftover from an earlier failure is removed and the file created anew,
  // exclusively and without following links, so nothing planted under the
  // temporary name (a link elsewhere, say) can redirect the write.
  ::unlink(temp.c_str());  // when this fails, the create below says why
  Fd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (file.get() < 0) return failure("Failed to create temp file: " + errno_text(errno));

  if (int error = write_all(file.get(), bytes)) return failure("Failed to write temp file: " + errno_text(error));
  if (int error = fsync_retrying(file.get())) return failure("Failed to sync temp file: " + errno_text(error));
  file.close();

  if (::rename(temp.c_str(), final_path.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return failure("Failed to finalize write: " + errno_text(error));
  }

  // Flushing the folder keeps a power cut from bringing back the old entry.
  // The target already holds the new bytes, so a folder that cannot be
  // opened or flushed (no read permission, EINVAL) does not fail the write.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)fsync_retrying(dir.get());
  return {};
}

}  // namespace ostrel::store
