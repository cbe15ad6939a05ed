#pragma once
// The per-user data folder, $XDG_CONFIG_HOME (default ~/.config; on Windows
// the roaming application-data folder) joined with
// "com.tandrevik.ostrel", and the paths of the files kept in it. Nothing is
// cached: every call resolves the folder again and creates it when missing.

#include <filesystem>
#include <string>

#include "core/base/identity.h"
#include "core/base/result.h"

namespace ostrel::store {

// The data folder, created with any missing parents. Failures:
// "Could not resolve app data dir: ..." (no configuration folder can be
// determined) and "Could not create app data dir: ..." (I/O error text).
Result<std::filesystem::path> data_folder();

// Where the data folder is, without creating it; fails only with
// "Could not resolve app data dir: ...".
Result<std::filesystem::path> data_folder_location();

// The data folder joined with `name`; the file is neither created nor opened.
Result<std::filesystem::path> data_file_path(const std::string& name);

Result<std::filesystem::path> profiles_file_path();  // "profiles.json"
Result<std::filesystem::path> settings_file_path();  // "settings.json"

}  // namespace ostrel::store
