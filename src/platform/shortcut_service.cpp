#include "platform/shortcut_service.h"

namespace ostrel::shell {

void ShortcutService::unregister_all() { grab_.release_all(); }

Status ShortcutService::register_accelerator(const std::string& accelerator) {
  return grab_.grab(accelerator);
}

}  // namespace ostrel::shell
