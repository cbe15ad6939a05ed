/*
 * Gives the application's data folder, creating it and its missing parents when its attributes
 * cannot be read; nothing is cached, so a folder deleted meanwhile is made again at the next call.
 */
#include <windows.h>

#include <system_error>

#include "core/store/data_folder.h"

namespace ostrel::store {

namespace fs = std::filesystem;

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
