// The installed program: never driven.
#include "platform/automation/automation.h"

namespace ostrel::platform::automation {

bool requested(const std::vector<std::string>&) { return false; }

void allow(WebKitWebContext*, std::function<WebKitWebView*()>) {}

void adjust_updates(updater::UpdaterConfig&, std::optional<std::string>&) {}

}  // namespace ostrel::platform::automation
