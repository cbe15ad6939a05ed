#pragma once
// The global-shortcut service on X11: one accelerator grabbed through
// keybinder in raw mode. Main thread only; needs GTK initialised.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/event_time.h"
#include "core/base/result.h"
#include "platform/key_grab/key_repeat.h"

namespace ostrel::key_grab {

class KeyGrab {
 public:
  // `on_pressed` runs on the main thread at each press of the grabbed keys
  // (not again while they are held), with the key event's time.
  explicit KeyGrab(std::function<void(EventTime)> on_pressed);
  ~KeyGrab();
  KeyGrab(const KeyGrab&) = delete;
  KeyGrab& operator=(const KeyGrab&) = delete;

  // Parses `accelerator` ("Ctrl+Alt+Shift+G") and grabs it. Fails when the
  // display is not X11 or another client already holds the combination.
  Status grab(const std::string& accelerator);
  // Releases every grab this service holds.
  void release_all();

 private:
  static void on_key(const char* keystring, void* self);

  std::function<void(EventTime)> on_pressed_;
  std::unique_ptr<KeyRepeatWatch> repeats_;  // from the first grab on
  std::vector<std::string> grabbed_;  // keybinder's texts of the held grabs
};

}  // namespace ostrel::key_grab
