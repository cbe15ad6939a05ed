/*
 * Expands a leading "~/" by passing the home folder and the text after it to join_windows_path,
 * which settles the separator; later slashes stay as written.
 */
#include <optional>

#include "core/env/folders.h"
#include "core/rules/home.h"
#include "core/rules/windows_path.h"
#include "core/text/utf8.h"

namespace ostrel::rules {

std::string expand_home(std::string_view path) {
  if (!path.starts_with("~/")) return std::string(path);
  std::optional<std::string> home = env::home_folder();
  if (!home) return std::string(path);
  return text::to_valid_utf8(join_windows_path(*home, path.substr(2)));
}

}  // namespace ostrel::rules
