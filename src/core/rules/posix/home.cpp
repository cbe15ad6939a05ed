#include "core/rules/home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/text/utf8.h"

namespace ostrel::rules {

std::optional<std::string> home_folder() {
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') return std::string(env);
  long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size_hint > 0 ? static_cast<size_t>(size_hint) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return {};
  }
  if (found->pw_dir == nullptr || *found->pw_dir == '\0') return {};
  return std::string(found->pw_dir);
}

std::string expand_home(std::string_view path) {
  if (!path.starts_with("~/")) return std::string(path);
  std::optional<std::string> home = home_folder();
  if (!home) return std::string(path);
  std::string joined = *home;
  if (!joined.ends_with('/')) joined += '/';
  joined.append(path.substr(2));
  return text::to_valid_utf8(joined);
}

}  // namespace ostrel::rules
