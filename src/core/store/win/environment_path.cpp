/*
 * Reads an environment variable as a path, asking first for its size and then for its text; an
 * unset, empty or malformed UTF-16 value gives nothing.
 */
#include <windows.h>

#include <string>

#include "core/base/win/wide_text.h"
#include "core/store/environment_path.h"

namespace ostrel::store {

std::optional<std::filesystem::path> environment_path(const char* name) {
  const std::wstring wide_name = to_wide(name);
  DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size <= 1) return std::nullopt;  // unset or empty
  std::wstring value(size, L'\0');
  DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  // The first size counts the ending NUL, this one does not, so success gives n < size; otherwise
  // the variable grew between the calls.
  if (n == 0 || n >= size) return std::nullopt;
  value.resize(n);
  if (!is_valid_utf16(value)) return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace ostrel::store
