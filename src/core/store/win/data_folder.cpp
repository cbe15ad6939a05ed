#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <system_error>

#include "core/base/win/wide_text.h"
#include "core/store/data_folder.h"

namespace ostrel::store {

namespace fs = std::filesystem;

// The roaming application-data folder (FOLDERID_RoamingAppData) joined with
// the identifier by "\".
Result<fs::path> data_folder_location() {
  wchar_t* roaming = nullptr;
  HRESULT hr = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &roaming);
  if (FAILED(hr) || roaming == nullptr || roaming[0] == L'\0') {
    ::CoTaskMemFree(roaming);
    return failure("Could not resolve app data dir: " + windows_error_text(static_cast<DWORD>(hr)));
  }
  fs::path folder = fs::path(roaming) / kAppIdentifier;
  ::CoTaskMemFree(roaming);
  return folder;
}

Result<fs::path> data_folder() {
  Result<fs::path> location = data_folder_location();
  if (!location.ok()) return location;
  fs::path folder = std::move(location).value();
  if (::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failure("Could not create app data dir: " + ec.message());
  }
  return folder;
}

}  // namespace ostrel::store
