#include "platform/tray_indicator/indicator_tray.h"

#include <memory>
#include <string>
#include <utility>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include "app/config/window_icon.h"
#include "app/tray/tray_handlers.h"
#include "platform/tray_indicator/fallback_indicator.h"
#include "platform/tray_indicator/tray_icon_file.h"

// GtkStatusIcon is deprecated in GTK 3, yet it is what the indicator falls
// back to and what XEmbed trays embed.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace ostrel::tray_indicator {
namespace {

constexpr const char* kItemIdKey = "ostrel-item-id";
constexpr const char* kCheckedKey = "ostrel-item-checked";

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

// Sets a check item's mark without it counting as a choice: GTK activates an
// item whose mark changes.
void set_checked(GtkWidget* widget, bool checked, gpointer handler_data, GCallback handler) {
  g_object_set_data(G_OBJECT(widget), kCheckedKey, GINT_TO_POINTER(checked ? 1 : 0));
  if (gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget)) == checked) return;
  g_signal_handlers_block_by_func(widget, reinterpret_cast<gpointer>(handler), handler_data);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), checked);
  g_signal_handlers_unblock_by_func(widget, reinterpret_cast<gpointer>(handler), handler_data);
}

bool same_items(const tray::TrayMenu& a, const tray::TrayMenu& b) {
  if (a.items.size() != b.items.size()) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    if (a.items[i].kind != b.items[i].kind || a.items[i].id != b.items[i].id) return false;
  }
  return true;
}

}  // namespace

IndicatorTray::IndicatorTray(AppHandle app, std::function<void()> quit) : app_(app), quit_(std::move(quit)) {}

IndicatorTray::~IndicatorTray() { close(); }

void IndicatorTray::close() {
  if (wait_source_) g_source_remove(wait_source_);
  wait_source_ = 0;
  if (fallback_) g_signal_handlers_disconnect_by_data(fallback_, this);
  fallback_ = nullptr;
  // The indicator outlives us only when the process is ending anyway; cut
  // its signals so nothing calls back into a closed or destroyed object.
  if (indicator_) {
    watch_menu_events(false);
    stop_fallback_watch(indicator_);
    g_object_remove_weak_pointer(G_OBJECT(indicator_), reinterpret_cast<gpointer*>(&indicator_));
    g_signal_handlers_disconnect_by_data(indicator_, this);
    indicator_ = nullptr;
  }
  std::error_code ignored;
  if (!icon_folder_.empty()) std::filesystem::remove_all(icon_folder_, ignored);
  icon_folder_.clear();
}

Status IndicatorTray::hide(std::uint64_t rebuild) {
  if (app_.platform.on_main_thread()) return hide_now(rebuild);
  (void)app_.platform.post_to_main_thread([this, rebuild] { (void)hide_now(rebuild); });
  return {};
}

Status IndicatorTray::show(tray::TrayMenu menu, std::uint64_t rebuild) {
  if (app_.platform.on_main_thread()) return show_now(menu, rebuild);
  (void)app_.platform.post_to_main_thread(
      [this, menu = std::move(menu), rebuild] { (void)show_now(menu, rebuild); });
  return {};
}

Status IndicatorTray::hide_now(std::uint64_t rebuild) {
  if (!take(rebuild)) return {};
  if (indicator_) app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
  return {};
}

Status IndicatorTray::create_indicator() {
  auto folder = write_tray_icon(config::default_window_icon());
  if (!folder) return failure(folder.error());
  icon_folder_ = folder.value();
  indicator_ = new_fallback_indicator(tray::kTrayIconId, kTrayIconName, folder.value().c_str(),
                                      &IndicatorTray::on_fallback_changed, this);
  if (!indicator_) return failure("The tray service could not create the icon");
  // Cleared should the indicator go before us (the toolkit's shutdown).
  g_object_add_weak_pointer(G_OBJECT(indicator_), reinterpret_cast<gpointer*>(&indicator_));
  g_signal_connect(indicator_, "connection-changed", G_CALLBACK(on_connection_changed), this);
  return {};
}

Status IndicatorTray::show_now(const tray::TrayMenu& menu, std::uint64_t rebuild) {
  if (!take(rebuild)) return {};
  if (!indicator_) {
    if (Status created = create_indicator(); !created) return created;
  }
  const bool was_shown = shown();
  // A menu of the same items (an activation moves only the check mark) is
  // updated in place: replacing hundreds of items stalls the main thread.
  if (!update_in_place(menu)) replace_menu(menu);
  applied_ = menu;
  app_indicator_set_title(indicator_, menu.tooltip.c_str());
  if (fallback_) gtk_status_icon_set_tooltip_text(fallback_, menu.tooltip.c_str());
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  tray_changed(was_shown);
  // Until the first report the tray is unknown, not missing.
  if (connected_ == false && !fallback_embedded()) return failure(kNoTrayText);
  return {};
}

bool IndicatorTray::update_in_place(const tray::TrayMenu& menu) {
  if (widgets_.empty() || !same_items(applied_, menu)) return false;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const tray::TrayMenuItem& want = menu.items[i];
    const tray::TrayMenuItem& have = applied_.items[i];
    GtkWidget* widget = widgets_[i];
    if (want.kind == tray::TrayItemKind::kSeparator) continue;
    if (want.text != have.text) gtk_menu_item_set_label(GTK_MENU_ITEM(widget), want.text.c_str());
    if (want.enabled != have.enabled) gtk_widget_set_sensitive(widget, want.enabled);
    if (want.kind == tray::TrayItemKind::kCheck) {
      set_checked(widget, want.checked, this, G_CALLBACK(&IndicatorTray::on_item_activate));
    }
  }
  return true;
}

void IndicatorTray::replace_menu(const tray::TrayMenu& menu) {
  GtkWidget* gtk_menu = gtk_menu_new();
  widgets_.clear();
  for (const tray::TrayMenuItem& item : menu.items) {
    GtkWidget* widget = menu_item(item);
    gtk_widget_set_sensitive(widget, item.enabled);
    if (item.kind != tray::TrayItemKind::kSeparator) {
      g_object_set_data_full(G_OBJECT(widget), kItemIdKey, g_strdup(item.id.c_str()), g_free);
      g_object_set_data(G_OBJECT(widget), kCheckedKey, GINT_TO_POINTER(item.checked ? 1 : 0));
      g_signal_connect(widget, "activate", G_CALLBACK(on_item_activate), this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(gtk_menu), widget);
    widgets_.push_back(widget);
  }
  gtk_widget_show_all(gtk_menu);
  // The indicator takes the menu and drops the one it held.
  app_indicator_set_menu(indicator_, GTK_MENU(gtk_menu));
  watch_menu_events(true);
}

void IndicatorTray::on_item_activate(void* item, void* self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  if (GTK_IS_CHECK_MENU_ITEM(item)) {
    // A choice does not move the check mark; the next refresh sets it from the live identity.
    const bool checked = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kCheckedKey)) != 0;
    set_checked(GTK_WIDGET(item), checked, self, G_CALLBACK(&IndicatorTray::on_item_activate));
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

GtkMenu* IndicatorTray::menu() const { return indicator_ ? app_indicator_get_menu(indicator_) : nullptr; }

bool IndicatorTray::fallback_embedded() const { return fallback_ && gtk_status_icon_is_embedded(fallback_); }

bool IndicatorTray::shown() const {
  return indicator_ && app_indicator_get_status(indicator_) == APP_INDICATOR_STATUS_ACTIVE &&
         (connected_ == true || fallback_embedded());
}

void IndicatorTray::when_shown(std::chrono::milliseconds wait, std::function<void(bool shown)> then) {
  awaiting_shown_ = nullptr;  // a call still waiting is replaced, not answered
  finish_waiting(false);
  if (!indicator_ || shown()) {
    then(shown());
    return;
  }
  awaiting_shown_ = std::move(then);
  wait_source_ = g_timeout_add(static_cast<guint>(wait.count()), [](gpointer self) -> gboolean {
    auto* tray = static_cast<IndicatorTray*>(self);
    tray->wait_source_ = 0;
    tray->finish_waiting(tray->shown());
    return G_SOURCE_REMOVE;
  }, this);
}

void IndicatorTray::finish_waiting(bool shown) {
  if (wait_source_) {
    g_source_remove(wait_source_);
    wait_source_ = 0;
  }
  if (auto then = std::exchange(awaiting_shown_, nullptr)) then(shown);
}

void IndicatorTray::tray_changed(bool was_shown) {
  const bool now = shown();
  if (now && awaiting_shown_) finish_waiting(true);
  // A window hidden to the tray could not be brought back once the icon's tray is gone.
  if (was_shown && !now && indicator_ && app_indicator_get_status(indicator_) == APP_INDICATOR_STATUS_ACTIVE &&
      app_.platform.main_window_visible() == false) {
    app_.platform.show_main_window(kNoEventTime);
  }
}

void IndicatorTray::on_connection_changed(AppIndicator*, int connected, void* self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  const bool was_shown = tray->shown();
  tray->connected_ = connected != 0;
  tray->tray_changed(was_shown);
}

void IndicatorTray::on_fallback_changed(GtkStatusIcon* icon, void* self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  const bool was_shown = tray->shown();
  if (tray->fallback_) g_signal_handlers_disconnect_by_data(tray->fallback_, tray);
  tray->fallback_ = icon;
  if (icon) {
    gtk_status_icon_set_tooltip_text(icon, tray->applied_.tooltip.c_str());
    g_signal_connect(icon, "notify::embedded", G_CALLBACK(on_embedded_changed), tray);
    g_signal_connect(icon, "button-press-event", G_CALLBACK(on_fallback_button), tray);
  }
  tray->tray_changed(was_shown);
}

void IndicatorTray::on_embedded_changed(void*, void*, void* self) {
  auto* tray = static_cast<IndicatorTray*>(self);
  // The property has already changed: what was shown before it is the
  // connection alone, or the icon while it was embedded.
  const bool embedded = tray->fallback_embedded();
  const bool status_active =
      tray->indicator_ && app_indicator_get_status(tray->indicator_) == APP_INDICATOR_STATUS_ACTIVE;
  const bool was_shown = status_active && (tray->connected_ == true || !embedded);
  tray->tray_changed(was_shown);
}

// Only the fallback icon reports clicks on the icon itself.
int IndicatorTray::on_fallback_button(void*, void* event, void* self) {
  auto* button = static_cast<GdkEventButton*>(event);
  tray::TrayIconEvent icon_event;
  icon_event.double_click = button->type == GDK_2BUTTON_PRESS;
  icon_event.time = button->time;
  tray::on_tray_icon_event(static_cast<IndicatorTray*>(self)->app_, icon_event);
  return FALSE;  // the icon still opens its menu as usual
}

}  // namespace ostrel::tray_indicator

G_GNUC_END_IGNORE_DEPRECATIONS
