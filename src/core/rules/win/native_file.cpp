#include <windows.h>

#include "core/base/win/wide_text.h"
#include "core/rules/native_file.h"
#include "core/rules/windows_path.h"

namespace ostrel::rules {

bool is_absolute_native_path(std::string_view path) { return is_absolute_windows_path(path); }

bool is_existing_file(const std::string& path) {
  // Opening the path (with no access asked) follows links, which reading
  // its attributes by name would not.
  HANDLE file = ::CreateFileW(to_wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool ok = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  return ok && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace ostrel::rules
