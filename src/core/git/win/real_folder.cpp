#include <windows.h>

#include "core/git/real_folder.h"

namespace ostrel::git {

bool is_other_than_real_folder(const std::filesystem::path& path) {
  // Attributes read by name describe a link or junction itself.
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace ostrel::git
