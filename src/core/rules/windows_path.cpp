/*
 * Tests and joins Windows paths as text alone, taking both slashes as separators.
 */
#include "core/rules/windows_path.h"

namespace ostrel::rules {

bool is_windows_separator(char c) { return c == '/' || c == '\\'; }

bool is_absolute_windows_path(std::string_view path) {
  if (path.size() >= 2 && is_windows_separator(path[0]) && is_windows_separator(path[1])) return true;
  if (path.size() < 3) return false;
  char drive = path[0];
  bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
  // "C:/a" passes; "C:a" fails, being relative to the drive's current folder.
  return letter && path[1] == ':' && is_windows_separator(path[2]);
}

std::string join_windows_path(std::string_view base, std::string_view rest) {
  std::string joined(base);
  // An empty base gets no separator, which would turn "a" into the rooted "\a".
  if (!joined.empty() && !is_windows_separator(joined.back())) joined += '\\';
  joined.append(rest);
  return joined;
}

}  // namespace ostrel::rules
