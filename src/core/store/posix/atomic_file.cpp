#include "core/store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/store/temp_name.h"
#include "core/text/utf8.h"

namespace ostrel::store {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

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

int write_all(int fd, std::string_view bytes) {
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

struct AtomicFile::State {
  State(const fs::path& folder, const fs::path& name, int fd, TempNameClaim claim)
      : folder(folder), target(folder / name), claim(std::move(claim)), file(fd) {}
  ~State() {
    if (committed) return;
    file.close();
    ::unlink(claim.path().c_str());
  }
  fs::path folder;
  fs::path target;
  TempNameClaim claim;
  Fd file;
  bool committed = false;
};

AtomicFile::AtomicFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
AtomicFile::AtomicFile(AtomicFile&&) noexcept = default;
AtomicFile& AtomicFile::operator=(AtomicFile&&) noexcept = default;
AtomicFile::~AtomicFile() = default;

const fs::path& AtomicFile::temp_path() const { return state_->claim.path(); }

Result<AtomicFile> AtomicFile::begin(const fs::path& target, std::string_view label) {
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

  TempNameClaim claim(folder, split.name, static_cast<unsigned long>(::getpid()), label);
  const fs::path& temp = claim.path();
  // A replaced file keeps its permission bits (a profile list kept private
  // stays private; an executable stays executable).
  struct stat replaced {};
  const bool keeps_mode = ::stat((folder / split.name).c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);

  // A leftover from an earlier run is removed and the file created anew,
  // exclusively and without following links, so nothing planted under the
  // temporary name (a link elsewhere, say) can redirect the write.
  ::unlink(temp.c_str());  // when this fails, the create below says why
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, keeps_mode ? 0600 : 0666);
  if (fd < 0) return failure("Failed to create temp file: " + errno_text(errno));
  auto state = std::make_unique<State>(folder, split.name, fd, std::move(claim));
  if (keeps_mode && ::fchmod(fd, replaced.st_mode & 07777) != 0) {
    return failure("Failed to create temp file: " + errno_text(errno));
  }
  return AtomicFile(std::move(state));
}

Status AtomicFile::write(std::string_view bytes) {
  if (int error = write_all(state_->file.get(), bytes)) return failure("Failed to write temp file: " + errno_text(error));
  return {};
}

Status AtomicFile::commit() {
  State& s = *state_;
  if (int error = fsync_retrying(s.file.get())) return failure("Failed to sync temp file: " + errno_text(error));
  s.file.close();
  if (::rename(temp_path().c_str(), s.target.c_str()) != 0) {
    return failure("Failed to finalize write: " + errno_text(errno));  // the temporary file goes with the state
  }
  s.committed = true;

  // Flushing the folder keeps a power cut from bringing back the old entry.
  // The target already holds the new bytes, so a folder that cannot be
  // opened or flushed (no read permission, EINVAL) does not fail the write.
  Fd dir(::open(s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) (void)fsync_retrying(dir.get());
  return {};
}

fs::path atomic_temp_path(const fs::path& target, std::string_view label) {
  Result<Split> resolved = resolve_target(target);
  const Split split = resolved.ok() ? resolved.value() : Split{};
  return split.parent / plain_temp_name(split.name, static_cast<unsigned long>(::getpid()), label);
}

Result<fs::path> replaced_file(const fs::path& target) {
  Result<Split> resolved = resolve_target(target);
  if (!resolved) return failure(std::move(resolved).error());
  return resolved.value().parent / resolved.value().name;
}

}  // namespace ostrel::store
