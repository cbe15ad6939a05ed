#include <windows.h>

#include <filesystem>

#include "core/base/win/wide_text.h"
#include "core/process/win/command_line_run.h"
#include "core/updater/install_package.h"
#include "core/updater/installer_command.h"

namespace ostrel::updater {

namespace {

std::string last_error_text() { return windows_error_text(::GetLastError()); }

// A folder of our own under the user's temporary folder, made anew so that
// nothing placed there earlier is run in the installer's stead.
Result<std::wstring> fresh_folder() {
  wchar_t base[MAX_PATH + 1] = {};
  DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) return failure(last_error_text());
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::wstring folder = std::wstring(base) + L"ostrel-update-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                          std::to_wstring(::GetTickCount64() + attempt);
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return failure(last_error_text());
}

}  // namespace

Status install_package(const UpdaterConfig&, const UpdatePackage& package, const std::string& content) {
  Result<std::wstring> folder = fresh_folder();
  if (!folder) return failure("Cannot install the update: " + folder.error());
  std::wstring installer = folder.value() + L"\\" + to_wide(installer_file_name(package.url));

  HANDLE file = ::CreateFileW(installer.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (file == INVALID_HANDLE_VALUE) return failure("Cannot install the update: " + last_error_text());
  size_t done = 0;
  bool written = true;
  while (written && done < content.size()) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
    written = ::WriteFile(file, content.data() + done, want, &n, nullptr) != 0;
    done += n;
  }
  written = written && ::FlushFileBuffers(file) != 0;
  std::string write_error = written ? std::string() : last_error_text();
  ::CloseHandle(file);
  if (!written) {
    ::DeleteFileW(installer.c_str());
    return failure("Cannot install the update: writing the installer failed: " + write_error);
  }

  Result<std::string> line = passive_installer_command_line(from_wide(installer));
  if (!line.ok()) return failure("Cannot install the update: " + line.error());
  if (Status started = process::start_detached(line.value()); !started) {
    return failure("Cannot install the update: the installer did not start: " + started.error());
  }
  return {};
}

}  // namespace ostrel::updater
