/*
 * Builds the paths of the data folder and its files. data_folder_location only computes a path,
 * while data_file_path goes through data_folder, so asking for a file's path can create the folder
 * and can fail for that reason.
 */
#include "core/store/data_folder.h"

#include "core/env/folders.h"

namespace ostrel::store {

namespace fs = std::filesystem;

Result<fs::path> data_folder_location() {
  Result<fs::path> base = env::config_home();
  if (!base.ok()) return failure("Could not resolve app data dir: " + base.error());
  return base.value() / kAppIdentifier;
}

Result<fs::path> data_file_path(const std::string& name) {
  Result<fs::path> folder = data_folder();
  if (!folder.ok()) return folder;
  return folder.value() / name;
}

Result<fs::path> profiles_file_path() { return data_file_path("profiles.json"); }

Result<fs::path> settings_file_path() { return data_file_path("settings.json"); }

}  // namespace ostrel::store
