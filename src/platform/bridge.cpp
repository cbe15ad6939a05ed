#include "platform/bridge.h"

#include <utility>

#include "app/commands/dispatcher.h"
#include "core/json/value.h"
#include "core/assets/page_nonce.h"
#include "platform/bridge_names.h"
#include "platform/main_thread.h"
#include "platform/navigation_policy.h"
#include "platform/permission_check.h"

namespace ostrel::platform {
namespace {

// A reply the page is waiting for. WebKit objects are touched on the main
// thread only, so the last owner hands the release over to it.
class PendingReply {
 public:
  PendingReply(JSCContext* context, WebKitScriptMessageReply* reply)
      : context_(JSC_CONTEXT(g_object_ref(context))), reply_(webkit_script_message_reply_ref(reply)) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void send(const std::string& text) {
    if (sent_) return;
    sent_ = true;
    JSCValue* value = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  JSCContext* context_;
  WebKitScriptMessageReply* reply_;
  bool sent_ = false;
};

std::shared_ptr<PendingReply> make_pending(JSCContext* context, WebKitScriptMessageReply* reply) {
  return std::shared_ptr<PendingReply>(new PendingReply(context, reply), [](PendingReply* pending) {
    if (on_main_thread()) {
      delete pending;
    } else {
      post_to_main([pending] { delete pending; });
    }
  });
}

// `value_json` is already compact JSON text.
std::string reply_text(const nlohmann::json& id, bool ok, const std::string& value_json) {
  return "{\"id\":" + id.dump() + ",\"ok\":" + (ok ? "true" : "false") + ",\"value\":" + value_json + "}";
}

std::string compact(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The reply to a call answered with a value or refused with a text.
std::string outcome_reply(const nlohmann::json& id, const Result<nlohmann::json>& outcome) {
  return reply_text(id, outcome.ok(), compact(outcome.ok() ? outcome.value() : nlohmann::json(outcome.error())));
}

// The reply to a command: its answer's JSON text, or its refusal.
std::string outcome_reply(const nlohmann::json& id, const commands::CommandOutcome& outcome) {
  return reply_text(id, outcome.ok(), commands::outcome_json(outcome));
}

// 128 random bits; empty when the kernel gives no randomness, and then no
// call is accepted at all.
std::string fresh_frame_key() {
  auto high = assets::fresh_nonce();
  auto low = assets::fresh_nonce();
  return high && low ? *high + *low : std::string();
}

}  // namespace

Bridge::Bridge(AppHandle app, std::string version)
    : app_(app), version_(std::move(version)), frame_key_(fresh_frame_key()) {
  manager_ = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(bridge_script(frame_key_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager_, script);
  webkit_user_script_unref(script);
  g_signal_connect(manager_, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kMessageHandler, nullptr);
}

Bridge::~Bridge() {
  // The window is gone by now (attach(nullptr) let go of it and its view).
  g_signal_handlers_disconnect_by_data(manager_, this);
  g_object_unref(manager_);
}

void Bridge::attach(GtkMainWindow* window) {
  if (window_ && window_->view()) g_signal_handlers_disconnect_by_data(window_->view(), this);
  window_ = window;
  if (window_ && window_->view()) {
    g_signal_connect(window_->view(), "load-changed", G_CALLBACK(on_load_changed), this);
  }
}

void Bridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // A new document starts without listeners.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Bridge*>(self)->listeners_.clear();
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self) {
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  static_cast<Bridge*>(self)->handle(text ? text : "", jsc_value_get_context(value), reply);
  g_free(text);
  return TRUE;
}

void Bridge::handle(const std::string& text, JSCContext* context, WebKitScriptMessageReply* reply) {
  auto pending = make_pending(context, reply);
  // The shared reader caps nesting, so a page cannot hand over a value deep
  // enough to exhaust the stack when it is copied or destroyed.
  Result<json::JsonValue> parsed = json::parse_json_value(text);
  if (!parsed.ok() || !parsed.value().is_object() || !parsed.value().contains("cmd") ||
      !parsed.value()["cmd"].is_string()) {
    pending->send(reply_text(nullptr, false, "\"Malformed bridge call\""));
    return;
  }
  nlohmann::json& call = parsed.value();
  const nlohmann::json id = call.value("id", nlohmann::json());
  const std::string name = call["cmd"].get<std::string>();
  // Every frame sees the message handler; only the top frame's bridge script
  // holds the key. A call without it never runs.
  const auto key = call.find("key");
  if (frame_key_.empty() || key == call.end() || !key->is_string() || key->get<std::string>() != frame_key_) {
    pending->send(reply_text(id, false, compact(name + " not allowed from this frame")));
    return;
  }
  nlohmann::json args = call.contains("args") && call["args"].is_object() ? std::move(call["args"])
                                                                          : nlohmann::json::object();

  // And the top frame must hold one of our own pages.
  const char* uri = window_ && window_->view() ? webkit_web_view_get_uri(window_->view()) : nullptr;
  const bool own_page = uri && is_own_page(uri);

  if (name.rfind(kShellOperationPrefix, 0) == 0) {
    CallOrigin origin{window_ ? window_->label() : std::string(), uri ? uri : ""};
    if (updates_ && updates::UpdateOperations::handles(name) &&
        operation_permitted(name, origin.window_label, origin.page_url)) {
      updates_->start(name, args, [pending, id](const Result<nlohmann::json>& outcome) {
        pending->send(outcome_reply(id, outcome));
      });
      return;
    }
    pending->send(outcome_reply(id, run_shell_operation(name, args, origin, *this)));
    return;
  }
  if (!own_page) {
    pending->send(reply_text(id, false, compact("Command " + name + " not allowed from this page")));
    return;
  }
  if (channel_url_ && name == "fetch_update_channel") args["url"] = *channel_url_;
  auto respond = [pending, id](commands::CommandOutcome outcome) {
    post_to_main([pending, id, outcome = std::move(outcome)] {
      pending->send(outcome_reply(id, outcome));
    });
  };
  if (!commands::dispatch_command(name, std::move(args), app_, respond)) {
    pending->send(outcome_reply(id, commands::not_found_rejection(name)));
  }
}

void Bridge::enable_updates(updater::UpdaterConfig config, std::optional<std::string> channel_url) {
  channel_url_ = std::move(channel_url);
  // Progress goes to the page's channel only; the download's answer follows it.
  auto deliver = [this](std::uint64_t channel, const nlohmann::json& message) {
    if (window_) {
      window_->run_script(std::string("window.") + kIpcGlobal + ".progress(" + std::to_string(channel) + "," +
                          compact(message) + ");");
    }
  };
  updates_ = std::make_unique<updates::UpdateOperations>(std::move(config), post_to_main, deliver);
}

std::uint64_t Bridge::add_listener(const std::string& event) {
  const std::uint64_t id = next_listener_++;
  listeners_.emplace(id, event);
  return id;
}

void Bridge::remove_listener(const std::string&, std::uint64_t id) { listeners_.erase(id); }

bool Bridge::set_window_theme(std::optional<config::WindowTheme> theme) {
  return window_ && window_->set_theme(theme);
}

bool Bridge::set_window_background(config::Rgba color) {
  if (!window_ || !window_->set_background_color(color)) return false;
  return window_->set_page_background_color(color);
}

void Bridge::emit(const std::string& event, const nlohmann::json& payload) {
  bool heard = false;
  for (const auto& [id, name] : listeners_) heard = heard || name == event;
  if (!heard || !window_) return;
  window_->run_script(std::string("window.") + kIpcGlobal + ".dispatch(" + compact(event) + "," + compact(payload) +
                      ");");
}

}  // namespace ostrel::platform
