#include "core/rules/folder_path.h"

#include <algorithm>
#include <vector>

#include "core/rules/home.h"
#include "core/text/trim.h"
#include "core/text/utf8.h"

namespace ostrel::rules {
namespace {

void drop_trailing_slashes(std::string& path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
}

// What ".." never climbs above: "~/", "//" (a network share), "/" or a
// drive "X:/"; 0 for a relative path.
size_t root_length(std::string_view path) {
  if (path.starts_with("~/") || path.starts_with("//")) return 2;
  if (path.starts_with('/')) return 1;
  if (path.size() > 2 && path.compare(1, 2, ":/") == 0) return 3;
  return 0;
}

// "." and ".." segments resolved as text, as Git compares folder rules as
// text: "~/x/../y" names "~/y". A ".." above "~" climbs out of the home
// folder, which is then written out; above any other root it stays there.
std::string without_dot_segments(const std::string& path) {
  const size_t root = root_length(path);
  if (root == 0) return path;
  std::vector<std::string_view> kept;
  std::string_view rest = std::string_view(path).substr(root);
  while (true) {
    size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (segment == "..") {
      if (!kept.empty()) {
        kept.pop_back();
      } else if (path.starts_with("~/")) {
        std::string expanded = expand_home(path);
        std::replace(expanded.begin(), expanded.end(), '\\', '/');
        return expanded.starts_with("~/") ? path : without_dot_segments(expanded);
      }
    } else if (segment != ".") {
      kept.push_back(segment);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string resolved = path.substr(0, root);
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) resolved += '/';
    resolved += kept[i];
  }
  return resolved;
}

}  // namespace

Result<std::string> normalize_folder_path(std::string_view folder) {
  std::string normal(text::trim(folder));
#ifdef _WIN32
  std::replace(normal.begin(), normal.end(), '\\', '/');
#else
  // A backslash is part of a Linux file name: read as a separator it would
  // bind another folder than the one named.
  if (normal.find('\\') != std::string::npos) return failure("Folder path must not contain a backslash: " + normal);
#endif
  drop_trailing_slashes(normal);
  normal = without_dot_segments(normal);
  drop_trailing_slashes(normal);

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
