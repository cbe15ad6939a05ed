/*
 * Answers both path questions, one from the text alone, one through stat.
 */
#include "core/rules/native_file.h"

#include <sys/stat.h>

namespace ostrel::rules {

bool is_absolute_native_path(std::string_view path) { return path.starts_with('/'); }

bool is_existing_file(const std::string& path) {
  struct stat info {};
  // A link whose target is gone makes stat fail.
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace ostrel::rules
