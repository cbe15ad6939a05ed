#include "platform/key_grab/key_repeat.h"

#include <gdk/gdkx.h>

namespace ostrel::key_grab {
namespace {

GdkFilterReturn watch_keys(GdkXEvent* raw, GdkEvent*, gpointer self) {
  const auto* event = static_cast<const XEvent*>(raw);
  if (event->type == KeyPress || event->type == KeyRelease) {
    static_cast<KeyRepeatWatch*>(self)->take(event->type, event->xkey.keycode, event->xkey.time);
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

// A filter for every window runs before the root window's, where keybinder
// finds the grabbed combination: a press is judged before it is acted on.
KeyRepeatWatch::KeyRepeatWatch() { gdk_window_add_filter(nullptr, watch_keys, this); }

KeyRepeatWatch::~KeyRepeatWatch() { gdk_window_remove_filter(nullptr, watch_keys, this); }

void KeyRepeatWatch::take(int type, unsigned keycode, unsigned long time) {
  if (type == KeyRelease) {
    held_.erase(keycode);
    released_key_ = keycode;
    released_time_ = time;
    return;
  }
  // Without detectable auto-repeat X sends a release with the same time
  // just before each repeated press.
  press_repeats_ = held_.count(keycode) != 0 || (keycode == released_key_ && time == released_time_);
  held_.insert(keycode);
}

}  // namespace ostrel::key_grab
