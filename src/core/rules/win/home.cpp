#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include "core/base/win/wide_text.h"
#include "core/rules/home.h"
#include "core/rules/windows_path.h"
#include "core/text/utf8.h"

namespace ostrel::rules {

// The user's profile folder (FOLDERID_Profile); the environment is not asked.
std::optional<std::string> home_folder() {
  wchar_t* folder = nullptr;
  HRESULT hr = ::SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &folder);
  std::optional<std::string> home;
  if (SUCCEEDED(hr) && folder != nullptr && folder[0] != L'\0') home = from_wide(folder);
  ::CoTaskMemFree(folder);
  return home;
}

std::string expand_home(std::string_view path) {
  if (!path.starts_with("~/")) return std::string(path);
  std::optional<std::string> home = home_folder();
  if (!home) return std::string(path);
  return text::to_valid_utf8(join_windows_path(*home, path.substr(2)));
}

}  // namespace ostrel::rules
