#include "core/rules/folder_path.h"

#include <algorithm>

#include "core/text/trim.h"
#include "core/text/utf8.h"

namespace ostrel::rules {

Result<std::string> normalize_folder_path(std::string_view folder) {
  std::string normal(text::trim(folder));
  std::replace(normal.begin(), normal.end(), '\\', '/');
  while (!normal.empty() && normal.back() == '/') normal.pop_back();

  if (normal.empty() || normal == "~") return failure("Choose a folder, not the whole home directory");
  if (normal.size() > 1024) return failure("Folder path is too long");
  for (char32_t c : text::decode_utf8(normal)) {
    if (c < 32 || (c >= 127 && c <= 159) || c == '"' || c == '*' || c == '?' || c == '[' || c == ']') {
      return failure("Unsupported characters in folder path: " + normal);
    }
  }
  bool absolute = normal.starts_with("~/") || normal.starts_with('/') ||
                  (normal.size() > 2 && normal.compare(1, 2, ":/") == 0);
  if (!absolute) return failure("Folder path must be absolute: " + normal);
  return normal;
}

}  // namespace ostrel::rules
