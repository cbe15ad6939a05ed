/*
 * Replaces a file's bytes while holding a "<target>.lock" file beside it, and clears such a lock
 * when the process that noted it is gone. New bytes go into the lock file itself, which is then
 * renamed over the target. A separate note with process id and lock path lets
 * remove_abandoned_lock recognise a leftover of this code.
 */
#include <windows.h>

#include <fstream>

#include "core/git/global_config_file.h"
#include "core/text/native_path.h"

namespace ostrel::git {
namespace {

struct Lock {
  std::wstring path;
  std::filesystem::path note;
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool renamed = false;
  // The handle is closed first because it was opened without sharing, and DeleteFileW fails while
  // it is open.
  ~Lock() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    if (!renamed) ::DeleteFileW(path.c_str());
    std::error_code ignored;
    std::filesystem::remove(note, ignored);
  }
};

// "<pid>\n<lock path>"
void write_note(const std::filesystem::path& note, const std::filesystem::path& lock_path) {
  std::error_code ignored;
  std::filesystem::create_directories(note.parent_path(), ignored);
  std::ofstream(note, std::ios::trunc) << ::GetCurrentProcessId() << "\n" << text::native_path_text(lock_path);
}

bool alive(DWORD pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // Access denied means that the process exists but may not be opened, so it counts as alive;
  // other failures count as gone.
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

std::string system_text(DWORD code) { return "system error " + std::to_string(code); }

}  // namespace

Result<Replaced> replace_under_git_lock(const std::filesystem::path& target, const std::optional<std::string>& expected,
                                        const std::string& bytes, const std::filesystem::path& owner_note) {
  const std::wstring lock_path = target.wstring() + L".lock";
  // The note is written before the lock exists, so a crash in between leaves a note without a lock
  // and not a lock without a note.
  write_note(owner_note, lock_path);
  // CREATE_NEW fails when the file is already there, which is how a lock held by someone else
  // shows up as kBusy.
  HANDLE handle = ::CreateFileW(lock_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    std::error_code ignored;
    std::filesystem::remove(owner_note, ignored);
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Replaced::kBusy;
    return failure("Could not lock " + text::native_path_text(target) + ": " + system_text(error));
  }
  Lock lock{lock_path, owner_note, handle};
  // Compared with the lock held, so a program that honours the same lock file cannot change the
  // target between this check and the rename.
  Result<std::optional<std::string>> now = read_config_bytes(target);
  if (!now.ok()) return failure(std::move(now).error());
  if (now.value() != expected) return Replaced::kChanged;
  DWORD written = 0;
  if (!bytes.empty() && (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                         written != bytes.size())) {
    return failure("Could not write " + text::native_path_text(target) + ".lock: " + system_text(::GetLastError()));
  }
  ::FlushFileBuffers(handle);
  ::CloseHandle(handle);
  // Keeps the destructor from closing the handle twice. The rename also needs it closed.
  lock.handle = INVALID_HANDLE_VALUE;
  if (!::MoveFileExW(lock_path.c_str(), target.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failure("Could not replace " + text::native_path_text(target) + ": " + system_text(::GetLastError()));
  }
  lock.renamed = true;
  return Replaced::kDone;
}

void remove_abandoned_lock(const std::filesystem::path& target, const std::filesystem::path& owner_note) {
  std::ifstream in(owner_note);
  unsigned long pid = 0;
  std::string named;
  // getline takes the rest of the line, so a lock path with spaces is read whole.
  if (!(in >> pid) || !std::getline(in >> std::ws, named)) return;
  in.close();
  const std::filesystem::path lock_path = target.wstring() + L".lock";
  if (named != text::native_path_text(lock_path) || pid == 0 || pid == ::GetCurrentProcessId() ||
      alive(static_cast<DWORD>(pid))) {
    return;
  }
  ::DeleteFileW(lock_path.c_str());
  std::error_code ignored;
  std::filesystem::remove(owner_note, ignored);
}

}  // namespace ostrel::git
