#include "platform/tray_service.h"

namespace ostrel::shell {

// No tray icon is shown yet, so there is nothing to rebuild.
PlatformError TrayService::refresh() { return std::nullopt; }

}  // namespace ostrel::shell
