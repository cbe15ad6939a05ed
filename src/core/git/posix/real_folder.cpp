/*
 * Classifies the path from a single lstat call; any lstat failure gives false.
 */
#include <sys/stat.h>

#include "core/git/real_folder.h"

namespace ostrel::git {

bool is_other_than_real_folder(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace ostrel::git
