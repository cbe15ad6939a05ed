#include "platform/tray_indicator/indicator_tray.h"

#include <future>
#include <memory>
#include <string>
#include <utility>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include "app/config/window_icon.h"
#include "app/tray/tray_handlers.h"
#include "platform/tray_indicator/tray_icon_file.h"

namespace ostrel::tray_indicator {
namespace {

constexpr const char* kItemIdKey = "ostrel-item-id";
constexpr const char* kCheckedKey = "ostrel-item-checked";

// Runs `fn` on the main thread and waits; at once when already there.
template <class Fn>
auto on_main(Fn fn) -> decltype(fn()) {
  using R = decltype(fn());
  if (g_main_context_is_owner(g_main_context_default())) return fn();
  struct Call {
    Fn fn;
    std::promise<R> done;
  };
  auto* call = new Call{std::move(fn), {}};
  auto future = call->done.get_future();
  g_main_context_invoke_full(
      g_main_context_default(), G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* c = static_cast<Call*>(data);
        c->done.set_value(c->fn());
        return G_SOURCE_REMOVE;
      },
      call, [](gpointer data) { delete static_cast<Call*>(data); });
  return future.get();
}

GtkWidget* menu_item(const tray::TrayMenuItem& item) {
  switch (item.kind) {
    case tray::TrayItemKind::kSeparator:
      return gtk_separator_menu_item_new();
    case tray::TrayItemKind::kCheck: {
      // Labels are shown as stored: "_" is a character, not a mnemonic.
      GtkWidget* widget = gtk_check_menu_item_new_with_label(item.text.c_str());
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
      return widget;
    }
    case tray::TrayItemKind::kText:
      break;
  }
  return gtk_menu_item_new_with_label(item.text.c_str());
}

}  // namespace

Status tray_host_missing() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::string text = "No system tray: no session bus (" + std::string(error ? error->message : "unknown") + ")";
    g_clear_error(&error);
    return failure(std::move(text));
  }
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    std::string text = "No system tray: " + std::string(error ? error->message : "unknown");
    g_clear_error(&error);
    return failure(std::move(text));
  }
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  if (!owned) return failure("No system tray: no StatusNotifierWatcher on the session bus");
  return {};
}

IndicatorTray::IndicatorTray(AppHandle app, std::function<void()> quit) : app_(app), quit_(std::move(quit)) {}

IndicatorTray::~IndicatorTray() {
  // The indicator outlives us only when the process is ending anyway; cut
  // its signals so nothing calls back into a destroyed object.
  if (indicator_) {
    watch_menu_events(false);
    g_object_remove_weak_pointer(G_OBJECT(indicator_), reinterpret_cast<gpointer*>(&indicator_));
    g_signal_handlers_disconnect_by_data(indicator_, this);
  }
  std::error_code ignored;
  if (!icon_folder_.empty()) std::filesystem::remove_all(icon_folder_, ignored);
}

Status IndicatorTray::hide() {
  return on_main([this]() -> Status {
    if (indicator_) app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    return {};
  });
}

Status IndicatorTray::show(const tray::TrayMenu& menu) {
  return on_main([this, &menu] { return show_on_main(menu); });
}

Status IndicatorTray::create_indicator() {
  auto folder = write_tray_icon(config::default_window_icon());
  if (!folder) return failure(folder.error());
  icon_folder_ = folder.value();
  indicator_ = app_indicator_new_with_path(tray::kTrayIconId, kTrayIconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                           folder.value().c_str());
  if (!indicator_) return failure("The tray service could not create the icon");
  // Cleared should the indicator go before us (the toolkit's shutdown).
  g_object_add_weak_pointer(G_OBJECT(indicator_), reinterpret_cast<gpointer*>(&indicator_));
  g_signal_connect(indicator_, "connection-changed", G_CALLBACK(on_connection_changed), this);
  return {};
}

Status IndicatorTray::show_on_main(const tray::TrayMenu& menu) {
  if (!indicator_) {
    if (Status created = create_indicator(); !created) return created;
  }
  GtkWidget* gtk_menu = gtk_menu_new();
  for (const tray::TrayMenuItem& item : menu.items) {
    GtkWidget* widget = menu_item(item);
    gtk_widget_set_sensitive(widget, item.enabled);
    if (item.kind != tray::TrayItemKind::kSeparator) {
      g_object_set_data_full(G_OBJECT(widget), kItemIdKey, g_strdup(item.id.c_str()), g_free);
      g_object_set_data(G_OBJECT(widget), kCheckedKey, GINT_TO_POINTER(item.checked ? 1 : 0));
      g_signal_connect(widget, "activate", G_CALLBACK(on_item_activate), this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(gtk_menu), widget);
  }
  gtk_widget_show_all(gtk_menu);
  // The indicator takes the menu and drops the one it held.
  app_indicator_set_menu(indicator_, GTK_MENU(gtk_menu));
  watch_menu_events(true);
  app_indicator_set_title(indicator_, menu.tooltip.c_str());
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  if (Status present = tray_host_missing(); !present) return present;
  if (connected_ == false) return failure("No system tray: the tray host did not take the icon");
  return {};
}

void IndicatorTray::on_item_activate(void* item, void* self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  if (GTK_IS_CHECK_MENU_ITEM(item)) {
    // A choice does not move the check mark; the next refresh sets it from the live identity.
    gboolean checked = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kCheckedKey)) != 0;
    if (gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) != checked) {
      g_signal_handlers_block_by_func(item, reinterpret_cast<gpointer>(&IndicatorTray::on_item_activate), self);
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
      g_signal_handlers_unblock_by_func(item, reinterpret_cast<gpointer>(&IndicatorTray::on_item_activate), self);
    }
  }
  if (!id) return;
  const EventTime time = std::exchange(tray->click_time_, kNoEventTime);
  if (tray::on_tray_menu_event(tray->app_, id, time) == tray::TrayMenuOutcome::kQuit && tray->quit_) tray->quit_();
}

// The panel's click reaches the menu as a dbusmenu event with the click's
// time, just before the item is activated; the activation itself has none.
void IndicatorTray::watch_menu_events(bool watch) {
  if (!g_object_class_find_property(G_OBJECT_GET_CLASS(indicator_), "dbus-menu-server")) return;
  DbusmenuServer* server = nullptr;
  g_object_get(indicator_, "dbus-menu-server", &server, nullptr);
  if (!server) return;
  DbusmenuMenuitem* root = nullptr;
  g_object_get(server, DBUSMENU_SERVER_PROP_ROOT_NODE, &root, nullptr);
  if (root) {
    auto connect = [](DbusmenuMenuitem* item, gpointer self) {
      g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_EVENT "::" DBUSMENU_MENUITEM_EVENT_ACTIVATED,
                       G_CALLBACK(&IndicatorTray::on_menu_event), self);
    };
    auto disconnect = [](DbusmenuMenuitem* item, gpointer self) { g_signal_handlers_disconnect_by_data(item, self); };
    dbusmenu_menuitem_foreach(root, watch ? +connect : +disconnect, this);
    g_object_unref(root);
  }
  g_object_unref(server);
}

int IndicatorTray::on_menu_event(DbusmenuMenuitem*, const char*, void*, unsigned time, void* self) {
  static_cast<IndicatorTray*>(self)->click_time_ = time;
  return FALSE;  // the item is still activated as usual
}

bool IndicatorTray::shown() const {
  return indicator_ && connected_ == true && app_indicator_get_status(indicator_) == APP_INDICATOR_STATUS_ACTIVE;
}

void IndicatorTray::when_host_known(std::function<void(bool shown)> then) {
  if (!indicator_ || connected_) {
    then(shown());
    return;
  }
  awaiting_host_ = std::move(then);
}

void IndicatorTray::on_connection_changed(AppIndicator*, int connected, void* self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  const bool held = tray->shown();
  tray->connected_ = connected != 0;
  if (auto then = std::exchange(tray->awaiting_host_, nullptr)) then(tray->shown());
  // A window hidden to the tray could not be brought back once the icon's host is gone.
  if (held && !tray->shown() && tray->app_.platform.main_window_visible() == false) {
    tray->app_.platform.show_main_window(kNoEventTime);
  }
}

}  // namespace ostrel::tray_indicator
