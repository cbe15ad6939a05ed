#include "platform/shortcut_service.h"

namespace ostrel::shell {

void ShortcutService::unregister_all() {}

PlatformError ShortcutService::register_accelerator(const std::string& accelerator) {
  return "Global shortcut " + accelerator + " is not supported yet";
}

}  // namespace ostrel::shell
