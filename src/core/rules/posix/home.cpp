/*
 * Expands a leading "~/" by joining text, without checking that the result exists.
 */
#include "core/rules/home.h"

#include <optional>

#include "core/env/folders.h"
#include "core/text/utf8.h"

namespace ostrel::rules {

std::string expand_home(std::string_view path) {
  if (!path.starts_with("~/")) return std::string(path);
  std::optional<std::string> home = env::home_folder();
  if (!home) return std::string(path);
  std::string joined = *home;
  if (!joined.ends_with('/')) joined += '/';
  // Skips the two characters "~/": "/home/a" and "~/k" give "/home/a/k".
  joined.append(path.substr(2));
  return text::to_valid_utf8(joined);
}

}  // namespace ostrel::rules
