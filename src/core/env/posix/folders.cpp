/*
 * Finds the home folder, the configuration folder and path variables on POSIX systems. config_home
 * turns to home_folder when XDG_CONFIG_HOME holds no absolute path. The environment is read anew
 * on each call.
 */
#include "core/env/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/text/utf8.h"

namespace ostrel::env {

std::optional<std::string> home_folder() {
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') return std::string(env);
  long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to name; the fixed size then serves.
  std::vector<char> buffer(size_hint > 0 ? static_cast<size_t>(size_hint) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A user without an entry gives a return of 0 with `found` null, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return {};
  }
  if (found->pw_dir == nullptr || *found->pw_dir == '\0') return {};
  // pw_dir points into `buffer`, so the text is copied before the buffer goes away.
  return std::string(found->pw_dir);
}

Result<std::filesystem::path> config_home() {
  if (const char* env = std::getenv("XDG_CONFIG_HOME"); env != nullptr && env[0] == '/') {
    return std::filesystem::path(env);
  }
  if (auto home = home_folder(); home && home->starts_with('/')) return std::filesystem::path(*home) / ".config";
  return failure("the home folder is unknown and XDG_CONFIG_HOME is not set");
}

std::optional<std::filesystem::path> environment_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0' || !text::is_valid_utf8(value)) return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace ostrel::env
