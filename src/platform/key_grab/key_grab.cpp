#include "platform/key_grab/key_grab.h"

#include <cstring>

#include <gdk/gdk.h>
#include <keybinder.h>

#include "core/rules/accelerator.h"
#include "platform/key_grab/key_names.h"

namespace ostrel::key_grab {
namespace {

// By type name: the X11 header would bring Xlib's macros (Status) along.
bool display_is_x11() {
  GdkDisplay* display = gdk_display_get_default();
  return display && std::strcmp(G_OBJECT_TYPE_NAME(display), "GdkX11Display") == 0;
}

void init_keybinder_once() {
  static bool done = false;
  if (done) return;
  done = true;
  keybinder_init();
  // The cooked mode never fires for combinations with Shift; raw grabs do.
  keybinder_set_use_cooked_accelerators(FALSE);
}

}  // namespace

KeyGrab::KeyGrab(std::function<void(EventTime)> on_pressed) : on_pressed_(std::move(on_pressed)) {}

KeyGrab::~KeyGrab() { release_all(); }

void KeyGrab::on_key(const char*, void* self) {
  auto* grab = static_cast<KeyGrab*>(self);
  // Holding the keys acts once: X repeats the press while they are down.
  if (grab->repeats_->press_repeats()) return;
  if (grab->on_pressed_) grab->on_pressed_(keybinder_get_current_event_time());
}

Status KeyGrab::grab(const std::string& accelerator) {
  auto parsed = rules::parse_accelerator(accelerator);
  if (!parsed) return failure(parsed.error());
  auto text = gtk_accelerator_text(parsed.value());
  if (!text) return failure("The key " + parsed.value().code + " has no X11 key symbol");
  if (!display_is_x11()) return failure("Global shortcuts need an X11 session; this display does not offer key grabs");
  if (!repeats_) repeats_ = std::make_unique<KeyRepeatWatch>();
  init_keybinder_once();
  if (!keybinder_bind(text->c_str(), &KeyGrab::on_key, this)) {
    return failure("The key combination " + accelerator + " is held by another program or cannot be grabbed");
  }
  grabbed_.push_back(*text);
  return {};
}

void KeyGrab::release_all() {
  for (const std::string& text : grabbed_) keybinder_unbind(text.c_str(), &KeyGrab::on_key);
  grabbed_.clear();
}

}  // namespace ostrel::key_grab
