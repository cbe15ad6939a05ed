#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/win/wide_text.h"
#include "core/process/win/command_line_run.h"
#include "core/updater/install_package.h"
#include "core/updater/installer_command.h"
#include "core/updater/program_header.h"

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

Result<StagedPackage> stage_package(const UpdaterConfig&, const UpdatePackage& package) {
  Result<std::wstring> folder = fresh_folder();
  if (!folder) return failure("Cannot install the update: " + folder.error());
  OwnFolder own(folder.value());
  std::filesystem::path installer = std::filesystem::path(folder.value()) / to_wide(installer_file_name(package.url));
  Result<store::AtomicFile> file = store::AtomicFile::begin(installer);
  if (!file) return failure("Cannot install the update: writing the installer failed: " + file.error());
  return StagedPackage{std::move(own), std::move(file).value()};
}

Status check_program(const UpdatePackage& package, const std::filesystem::path& file) {
  // An MSI package is a compound file; anything else must be an executable
  // for this machine.
  constexpr std::string_view kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  const bool runs_here = installer_file_name(package.url).ends_with(".msi")
                             ? read_file_head(file, kCompoundFile.size()) == kCompoundFile
                             : pe_for_this_machine(file);
  if (!runs_here) return failure("The update is not an installer for this platform");
  return {};
}

// Each download has a fresh folder under the user's temporary folder, and its
// installer runs from there after the application has gone; nothing to sweep.
void remove_abandoned_downloads(const std::filesystem::path&) {}

Status install_package(const UpdaterConfig&, const UpdatePackage& package, StagedPackage staged) {
  std::filesystem::path installer = staged.file.temp_path().parent_path() / to_wide(installer_file_name(package.url));
  if (Status placed = staged.file.commit(); !placed) {
    return failure("Cannot install the update: writing the installer failed: " + placed.error());
  }
  Result<std::string> line = passive_installer_command_line(from_wide(installer.native()));
  if (!line.ok()) return failure("Cannot install the update: " + line.error());
  if (Status started = process::start_detached(line.value()); !started) {
    return failure("Cannot install the update: the installer did not start: " + started.error());
  }
  return {};
}

}  // namespace ostrel::updater
