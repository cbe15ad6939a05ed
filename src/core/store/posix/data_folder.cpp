#include "core/store/data_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "core/rules/home.h"

namespace ostrel::store {

namespace fs = std::filesystem;

namespace {

// XDG base-directory rules: an unset, empty or relative XDG_CONFIG_HOME is ignored.
Result<fs::path> config_home() {
  if (const char* env = std::getenv("XDG_CONFIG_HOME"); env != nullptr && env[0] == '/') {
    return fs::path(env);
  }
  if (auto home = rules::home_folder(); home && home->starts_with('/')) return fs::path(*home) / ".config";
  return failure("Could not resolve app data dir: the home folder is unknown and XDG_CONFIG_HOME is not set");
}

}  // namespace

Result<fs::path> data_folder_location() {
  Result<fs::path> base = config_home();
  if (!base.ok()) return base;
  return base.value() / kAppIdentifier;
}

Result<fs::path> data_folder() {
  Result<fs::path> location = data_folder_location();
  if (!location.ok()) return location;
  fs::path folder = std::move(location).value();
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failure("Could not create app data dir: " + ec.message());
  }
  return folder;
}

}  // namespace ostrel::store
