/*
 * Reads and inspects files through Win32 handles and turns system errors into text. A read takes
 * the facts of the path, opens it and takes the facts of the handle again, since another file may
 * have come under the name in between; only then is the content read, in growing steps up to the
 * limit. Renaming and writing in place stand apart from that path, and no state is shared between
 * calls.
 */
#include <windows.h>

#include <algorithm>

#include "core/base/win/wide_text.h"
#include "core/store/stored_file.h"
#include "core/text/utf8.h"

namespace ostrel::store {

namespace {

std::string last_error_text() { return windows_error_text(::GetLastError()); }

// Owns one handle and closes it on every return path. Copying is deleted because two owners would
// close the same handle twice.
class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  ~File() {
    if (valid()) ::CloseHandle(h_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// Opening with no access asked follows links and reads the attributes of
// folders too.
HANDLE open_for_facts(const std::filesystem::path& path) {
  return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

Result<FileFacts> facts_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return failure(last_error_text());
  // Named pipes and devices are not disk files.
  bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
  bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The cast must come before the shift, which would otherwise be done in 32 bits. A file of 5 GiB
  // comes as high 1 and low 0x40000000.
  std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return FileFacts{disk && !folder, size};
}

}  // namespace

Result<FileFacts> file_facts(const std::filesystem::path& path) {
  File file(open_for_facts(path));
  if (!file.valid()) return failure(last_error_text());
  return facts_of(file.get());
}

Result<std::string> read_stored_file(const std::filesystem::path& path, size_t limit, bool require_utf8) {
  Result<FileFacts> named = file_facts(path);
  if (!named.ok()) {
    // The error text is already held in `named`, so the system call made here cannot replace it.
    if (nothing_at(path)) return not_found();
    return failure(named.error());
  }
  // A folder cannot even be opened for reading; say what it is instead.
  if (!named.value().regular) return failure("not a regular file");

  File file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failure(last_error_text());
  Result<FileFacts> facts = facts_of(file.get());
  if (!facts.ok()) return failure(facts.error());
  if (!facts.value().regular) return failure("not a regular file");
  if (facts.value().size > limit) return too_large();

  // The size may change under us; read up to one byte past the limit to tell.
  std::string content;
  // The spare byte lets an unchanged file end without growing the buffer: 100 bytes get room for
  // 101, and the next read returns 0.
  content.resize(static_cast<size_t>(facts.value().size) + 1);
  size_t used = 0;
  while (true) {
    if (used == content.size()) {
      if (content.size() > limit) break;
      // With a limit of 10000, a file of 99 bytes that keeps growing takes the buffer from 100 to
      // 4296 and then to 10001, where the loop stops.
      content.resize(std::min(limit + 1, content.size() * 2 + 4096));
    }
    // ReadFile takes a 32-bit count, so one request asks for at most 1 GiB.
    DWORD want = static_cast<DWORD>(std::min<size_t>(content.size() - used, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(file.get(), content.data() + used, want, &n, nullptr)) return failure(last_error_text());
    if (n == 0) break;
    used += n;
  }
  content.resize(used);
  if (content.size() > limit) return too_large();
  if (require_utf8 && !text::is_valid_utf8(content)) return failure("stream did not contain valid UTF-8");
  return content;
}

bool nothing_at(const std::filesystem::path& path) {
  // Attributes of the entry itself: a link is not followed.
  if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

Result<bool> rename_if_free(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING the system itself refuses a taken name in the same step; a
  // check made beforehand would leave a gap for another process. Without MOVEFILE_COPY_ALLOWED a
  // move to another volume fails.
  if (::MoveFileExW(from.c_str(), to.c_str(), 0)) return true;
  DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  return failure(windows_error_text(error));
}

Status write_in_place(const std::filesystem::path& path, std::string_view content) {
  // CREATE_ALWAYS empties an existing file at once, so a write that fails afterwards does not
  // leave the old content behind.
  File file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failure(last_error_text());
  DWORD n = 0;
  if (!::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &n, nullptr) ||
      n != content.size()) {
    return failure(last_error_text());
  }
  return {};
}

}  // namespace ostrel::store
