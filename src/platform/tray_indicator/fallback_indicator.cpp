/*
 * Subclasses AppIndicator to learn when it falls back to a GtkStatusIcon and when it stops doing
 * so. Both overrides leave the work to the parent class and report through one callback: the icon
 * when the fallback begins, null when it ends. new_fallback_indicator installs the callback and
 * its data; after stop_fallback_watch the indicator works on, but changes go unreported.
 */
#include "platform/tray_indicator/fallback_indicator.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

namespace ostrel::tray_indicator {
namespace {

// GObject treats a pointer to this as a pointer to AppIndicator, so `parent` must stay the first
// member.
struct OstrelIndicator {
  AppIndicator parent;
  FallbackChanged changed;
  void* data;
};

struct OstrelIndicatorClass {
  AppIndicatorClass parent_class;
};

GType ostrel_indicator_get_type();
G_DEFINE_TYPE(OstrelIndicator, ostrel_indicator, APP_INDICATOR_TYPE)

GtkStatusIcon* fallback(AppIndicator* indicator) {
  // The parent creates the icon, so it runs first and its result is what the callback gets.
  GtkStatusIcon* icon = APP_INDICATOR_CLASS(ostrel_indicator_parent_class)->fallback(indicator);
  auto* self = reinterpret_cast<OstrelIndicator*>(indicator);
  if (self->changed) self->changed(icon, self->data);
  return icon;
}

void unfallback(AppIndicator* indicator, GtkStatusIcon* icon) {
  auto* self = reinterpret_cast<OstrelIndicator*>(indicator);
  // Told before the parent's handler receives the icon, so the callback's owner can let go of its
  // pointer first.
  if (self->changed) self->changed(nullptr, self->data);
  APP_INDICATOR_CLASS(ostrel_indicator_parent_class)->unfallback(indicator, icon);
}

void ostrel_indicator_class_init(OstrelIndicatorClass* klass) {
  klass->parent_class.fallback = fallback;
  klass->parent_class.unfallback = unfallback;
}

void ostrel_indicator_init(OstrelIndicator* self) {
  self->changed = nullptr;
  self->data = nullptr;
}

}  // namespace

AppIndicator* new_fallback_indicator(const char* id, const char* icon_name, const char* icon_folder,
                                     FallbackChanged changed, void* data) {
  // The nick of APP_INDICATOR_CATEGORY_APPLICATION_STATUS, as app_indicator_new sets it.
  gpointer object = g_object_new(ostrel_indicator_get_type(), "id", id, "category", "ApplicationStatus", "icon-name",
                                 icon_name, "icon-theme-path", icon_folder, nullptr);
  auto* self = static_cast<OstrelIndicator*>(object);
  // The indicator falls back only from the main loop, well after this.
  self->changed = changed;
  self->data = data;
  return APP_INDICATOR(object);
}

// Call this before `data` goes away, or a later change would hand the callback a dangling pointer.
void stop_fallback_watch(AppIndicator* indicator) {
  auto* self = reinterpret_cast<OstrelIndicator*>(indicator);
  self->changed = nullptr;
  self->data = nullptr;
}

}  // namespace ostrel::tray_indicator
