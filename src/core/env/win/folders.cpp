#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <string>

#include "core/base/win/wide_text.h"
#include "core/env/folders.h"

namespace ostrel::env {

namespace {

// A known folder, or the system's error text; `flags` as SHGetKnownFolderPath takes them.
Result<std::filesystem::path> known_folder(REFKNOWNFOLDERID id, DWORD flags) {
  wchar_t* folder = nullptr;
  HRESULT hr = ::SHGetKnownFolderPath(id, flags, nullptr, &folder);
  if (FAILED(hr) || folder == nullptr || folder[0] == L'\0') {
    ::CoTaskMemFree(folder);
    return failure(windows_error_text(static_cast<DWORD>(hr)));
  }
  std::filesystem::path path(folder);
  ::CoTaskMemFree(folder);
  return path;
}

}  // namespace

// The user's profile folder (FOLDERID_Profile); the environment is not asked.
std::optional<std::string> home_folder() {
  Result<std::filesystem::path> profile = known_folder(FOLDERID_Profile, 0);
  if (!profile.ok()) return std::nullopt;
  return from_wide(profile.value().native());
}

// FOLDERID_RoamingAppData, the folder that APPDATA normally names.
Result<std::filesystem::path> config_home() { return known_folder(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY); }

std::optional<std::filesystem::path> environment_path(const char* name) {
  const std::wstring wide_name = to_wide(name);
  DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size <= 1) return std::nullopt;  // unset or empty
  std::wstring value(size, L'\0');
  DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  if (n == 0 || n >= size) return std::nullopt;
  value.resize(n);
  if (!is_valid_utf16(value)) return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace ostrel::env
