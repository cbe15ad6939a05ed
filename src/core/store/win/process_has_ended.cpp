#include <windows.h>

#include "core/store/abandoned_temp_files.h"

namespace ostrel::store {

bool process_has_ended(unsigned long pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // No such id at all; a process that cannot be opened (another user's) runs.
  if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  // An ended process whose handle someone still holds keeps its id until then.
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

}  // namespace ostrel::store
