/*
 * Chooses between MSI and plain executable handling by a path's last four characters, both for the
 * saved file name and for the command line that starts the installer.
 */
#include "core/updater/installer_command.h"

#include "core/process/windows_command_line.h"

namespace ostrel::updater {

namespace {

bool has_msi_extension(std::string_view path) {
  // Keeps the subtraction below from wrapping on shorter paths.
  if (path.size() < 4) return false;
  std::string_view ext = path.substr(path.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return ext[0] == '.' && lower(ext[1]) == 'm' && lower(ext[2]) == 's' && lower(ext[3]) == 'i';
}

}  // namespace

std::string installer_file_name(std::string_view url) {
  // Cut first, so "app.MSI?x=.exe" is judged as "app.MSI"; without "?" or "#" the whole URL is
  // kept.
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  return has_msi_extension(path) ? "ostrel-setup.msi" : "ostrel-setup.exe";
}

Result<std::string> passive_installer_command_line(std::string_view installer_path) {
  if (installer_path.empty()) return failure("The installer path is empty");
  if (has_msi_extension(installer_path)) {
    return process::windows_command_line("msiexec.exe", {"/i", std::string(installer_path), "/passive"});
  }
  return process::windows_command_line(installer_path, {"/P"});
}

}  // namespace ostrel::updater
