/*
 * Serves the application's pages through a custom URI scheme and decides where the web view may
 * go. The context must exist first, because it carries the scheme handler and is handed to the
 * view when that is built. From then on each page request under the scheme arrives in serve(),
 * while navigations and new windows pass through decide_policy(), which loads them, hands them to
 * the desktop or drops them. Both callbacks are connected without user data and keep no state
 * between calls.
 */
#include "platform/web_view.h"

#include <string>

#include "app/config/origins.h"
#include "app/links/link_opener.h"
#include "platform/navigation_policy.h"
#include "platform/page_source.h"

namespace ostrel::platform {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // The scheme alone is not enough: a URI that is_own_page() rejects ends as a "not found" error
  // before any resource is loaded.
  if (!uri || !is_own_page(uri)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  PageResource resource = load_page_resource(path ? path : "/");

  // g_bytes_new copies the body, so the stream does not depend on the local `resource`, which is
  // gone when this function returns while WebKit may still be reading.
  GBytes* bytes = g_bytes_new(resource.body.data(), resource.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(resource.body.size()));
  webkit_uri_scheme_response_set_content_type(response, resource.mime_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", resource.content_security_policy.c_str());
  soup_message_headers_append(headers, "Content-Type", resource.mime_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // FALSE leaves responses to WebKit's default handling. It also keeps them from the cast below,
  // which holds only for navigation and new-window decisions.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  // A click that a script makes, from a timer for instance, is no user's choice.
  const bool user_initiated = (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                               webkit_navigation_action_get_navigation_type(action) ==
                                   WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) &&
                              webkit_navigation_action_is_user_gesture(action);
  NavigationVerdict verdict = judge_navigation(uri ? uri : "", user_initiated);
  // Only a navigation in the view itself is loaded. A new-window request judged kLoad falls
  // through to the ignore below, so no second window opens even for one of our own pages.
  if (verdict == NavigationVerdict::kLoad && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (verdict == NavigationVerdict::kOpenOutside) (void)links::open_url(uri);  // a failure leaves the page as it is
  // Reached for links opened outside too: the desktop gets the URL and the view stays where it is.
  // Returning TRUE stops WebKit from applying its default decision afterwards.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

WebKitWebContext* create_web_context() {
  WebKitWebContext* context = webkit_web_context_new();
  // One local page: keep caches small.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  const std::string scheme(config::kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return context;
}

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager, bool automation) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // A flat page of forms and lists: software painting starts sooner and needs
  // no GL context in the web process.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The context, the content manager and the automation flag can be set only while the view is
  // being constructed, so they are passed here and not through setters later.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, "settings", settings, "is-controlled-by-automation",
                                            automation ? TRUE : FALSE, nullptr));
  // The view holds its own reference to the settings, so ours is dropped.
  g_object_unref(settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  return view;
}

}  // namespace ostrel::platform
