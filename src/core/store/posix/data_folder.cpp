/*
 * Resolves the data folder and creates it, parents included, when stat fails on it.
 */
#include "core/store/data_folder.h"

#include <sys/stat.h>

#include <system_error>

namespace ostrel::store {

namespace fs = std::filesystem;

Result<fs::path> data_folder() {
  Result<fs::path> location = data_folder_location();
  if (!location.ok()) return location;
  fs::path folder = std::move(location).value();
  struct stat info {};
  // stat follows links, so a link to an existing folder is accepted as it is.
  if (::stat(folder.c_str(), &info) != 0) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failure("Could not create app data dir: " + ec.message());
  }
  return folder;
}

}  // namespace ostrel::store
