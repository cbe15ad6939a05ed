// The test build: "--automation" hands the window to WebKitWebDriver.
#include "platform/automation/automation.h"

#include <algorithm>

#include "app/updates/update_overrides.h"

namespace ostrel::platform::automation {
namespace {

constexpr const char* kArgument = "--automation";
// The browserName a WebDriver session asks for.
constexpr const char* kName = "ostrel";

using ViewSource = std::function<WebKitWebView*()>;

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer source) {
  // Asked anew at each request, so the session gets the view that exists then, not one captured
  // when automation was allowed.
  return (*static_cast<ViewSource*>(source))();
}

// Runs when the context starts an automation session: it names the application for the driver,
// then connects the handler that supplies the view. The session keeps its own reference to `info`,
// so ours is released here.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer source) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kName);
  webkit_application_info_set_version(info, 1, 1, 1);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session belongs to the context, which owns `source`.
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), source);
}

}  // namespace

// Matches the whole argument, at any position; "--automation=1" would not count.
bool requested(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), kArgument) != args.end();
}

void allow(WebKitWebContext* context, std::function<WebKitWebView*()> view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The callback is copied to the heap because it must outlive this call. The signal connection
  // owns the copy and deletes it when the handler goes, at the latest with the context.
  g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started),
                        new ViewSource(std::move(view)),
                        [](gpointer source, GClosure*) { delete static_cast<ViewSource*>(source); },
                        GConnectFlags{});
}

void adjust_updates(updater::UpdaterConfig& config, std::optional<std::string>& channel_url) {
  updates::apply_update_overrides(config);
  // Replaces whatever the caller had in `channel_url`.
  channel_url = updates::update_channel_override();
}

}  // namespace ostrel::platform::automation
