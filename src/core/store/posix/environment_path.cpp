/*
 * Reads an environment variable as a path; unset, empty and non-UTF-8 values all give nullopt, so
 * callers cannot tell them apart.
 */
#include "core/store/environment_path.h"

#include <cstdlib>

#include "core/text/utf8.h"

namespace ostrel::store {

std::optional<std::filesystem::path> environment_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0' || !text::is_valid_utf8(value)) return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace ostrel::store
