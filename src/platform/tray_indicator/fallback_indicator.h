#pragma once
// An application indicator that tells when it falls back to an XEmbed status
// icon and when it drops it again. Without a StatusNotifier host the
// indicator shows itself as a GtkStatusIcon, which an XEmbed-only tray
// (trayer, stalonetray) embeds; whether the icon is seen then depends on
// that status icon alone.

typedef struct _AppIndicator AppIndicator;
typedef struct _GtkStatusIcon GtkStatusIcon;

namespace ostrel::tray_indicator {

// `icon` is the fallback status icon, owned by the indicator; nullptr when
// the indicator drops it (a StatusNotifier host took over, or the indicator
// goes). Called on the main thread.
using FallbackChanged = void (*)(GtkStatusIcon* icon, void* data);

// A new indicator (category "ApplicationStatus") whose icon `icon_name` is
// looked up in `icon_folder`, calling `changed` with `data`.
AppIndicator* new_fallback_indicator(const char* id, const char* icon_name, const char* icon_folder,
                                     FallbackChanged changed, void* data);

// No more calls to the indicator's `changed`.
void stop_fallback_watch(AppIndicator* indicator);

}  // namespace ostrel::tray_indicator
