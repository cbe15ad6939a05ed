#pragma once
// Control of the application by WebKitWebDriver, for the end-to-end tests.
// Only the test build of the executable (ostrel-driven) links driven.cpp; the
// installed program links not_driven.cpp, so it neither accepts the switch
// nor carries what the switch turns on. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "core/updater/updater.h"

namespace ostrel::platform::automation {

// Whether this run is driven: the test build started with "--automation".
// A driven run is not single-instance, so several can run side by side.
bool requested(const std::vector<std::string>& args);

// Lets WebKitWebDriver drive `context`; a session's window is the view that
// `view` answers at the time (nullptr while there is none).
void allow(WebKitWebContext* context, std::function<WebKitWebView*()> view);

// In a driven run, the release manifest, signing key and channel document
// that the test names in the environment replace the built-in ones.
void adjust_updates(updater::UpdaterConfig& config, std::optional<std::string>& channel_url);

}  // namespace ostrel::platform::automation
