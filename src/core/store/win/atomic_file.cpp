// Windows replacement: the temporary file is created anew (a leftover is
// deleted first), written, flushed with FlushFileBuffers and moved over the
// target with MoveFileExW, which replaces it in one step.

#include <windows.h>

#include <algorithm>
#include <system_error>

#include "core/base/win/wide_text.h"
#include "core/store/atomic_file.h"
#include "core/store/temp_name.h"

namespace ostrel::store {

namespace fs = std::filesystem;

namespace {

std::string last_error_text() { return windows_error_text(::GetLastError()); }

struct Split {
  fs::path parent;
  fs::path name;
};

Result<Split> split_target(const fs::path& target) {
  std::wstring text = target.native();
  while (text.size() > 1 && (text.back() == L'/' || text.back() == L'\\')) text.pop_back();
  fs::path path(text);
  if (text.empty() || path == path.root_path()) return failure("Invalid target path");
  fs::path name = path.filename();
  if (name.empty() || name == "." || name == ".." || !is_valid_utf16(name.native())) {
    return failure("Invalid file name");
  }
  return Split{path.parent_path(), name};
}

class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  ~File() { close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  HANDLE get() const { return h_; }
  void release() { h_ = INVALID_HANDLE_VALUE; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  void close() {
    if (valid()) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

// A link (a dotfiles setup, say) stays a link: the file it finally leads to
// is the one replaced. A dangling link cannot be followed and is replaced.
fs::path through_links(const fs::path& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
  File link(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!link.valid()) return path;
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(link.get(), final_path.data(), static_cast<DWORD>(final_path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n >= final_path.size()) {
    final_path.resize(n);
    n = ::GetFinalPathNameByHandleW(link.get(), final_path.data(), n, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  if (n == 0 || n >= final_path.size()) return path;
  final_path.resize(n);
  // The answer carries the "\\?\" prefix; the plain form keeps the usual path rules.
  if (final_path.starts_with(L"\\\\?\\UNC\\")) return fs::path(L"\\" + final_path.substr(7));
  if (final_path.starts_with(L"\\\\?\\")) return fs::path(final_path.substr(4));
  return fs::path(final_path);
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
  State(const fs::path& folder, const fs::path& name, HANDLE handle, TempNameClaim claim)
      : target(folder / name), claim(std::move(claim)), file(handle) {}
  ~State() {
    if (committed) return;
    file.close();
    ::DeleteFileW(claim.path().c_str());
  }
  fs::path target;
  TempNameClaim claim;
  File file;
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
  fs::path folder = split.parent.empty() ? fs::path(".") : split.parent;

  if (::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failure("Could not create directory: " + ec.message());
  }

  TempNameClaim claim(folder, split.name, ::GetCurrentProcessId(), label);
  const fs::path& temp = claim.path();
  // A leftover is deleted and the file created anew, so nothing planted
  // under the temporary name can redirect the write. Reading is shared, so
  // the content can be checked by path before it is put in place.
  ::DeleteFileW(temp.c_str());
  File file(::CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return failure("Failed to create temp file: " + last_error_text());
  HANDLE handle = file.get();
  file.release();
  return AtomicFile(std::make_unique<State>(folder, split.name, handle, std::move(claim)));
}

Status AtomicFile::write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(state_->file.get(), bytes.data() + done, want, &n, nullptr)) {
      return failure("Failed to write temp file: " + last_error_text());
    }
    done += n;
  }
  return {};
}

Status AtomicFile::commit() {
  State& s = *state_;
  if (!::FlushFileBuffers(s.file.get())) return failure("Failed to sync temp file: " + last_error_text());
  s.file.close();
  if (!::MoveFileExW(temp_path().c_str(), s.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failure("Failed to finalize write: " + last_error_text());  // the temporary file goes with the state
  }
  s.committed = true;
  return {};
}

fs::path atomic_temp_path(const fs::path& target, std::string_view label) {
  Result<Split> resolved = resolve_target(target);
  const Split split = resolved.ok() ? resolved.value() : Split{};
  return split.parent / plain_temp_name(split.name, ::GetCurrentProcessId(), label);
}

Result<fs::path> replaced_file(const fs::path& target) {
  Result<Split> resolved = resolve_target(target);
  if (!resolved) return failure(std::move(resolved).error());
  return resolved.value().parent / resolved.value().name;
}

}  // namespace ostrel::store
