/*
 * Forwards to KeyGrab, which holds the grabs; registering again adds a grab and keeps the earlier
 * ones.
 */
#include "platform/shortcut_service.h"

namespace ostrel::platform {

void ShortcutService::unregister_all() { grab_.release_all(); }

Status ShortcutService::register_accelerator(const std::string& accelerator) {
  return grab_.grab(accelerator);
}

}  // namespace ostrel::platform
