/*
 * Asks Windows for the running executable's full path, doubling the buffer until it fits; a failed
 * call gives an empty path.
 */
#include <windows.h>

#include <string>

#include "core/updater/program_header.h"

namespace ostrel::updater {

std::filesystem::path running_program() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A truncated path returns the whole buffer size, so only a smaller count is complete.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: the path is longer
  }
}

}  // namespace ostrel::updater
