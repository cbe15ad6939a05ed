#pragma once
// The global keyboard shortcut. Main thread only.

#include <functional>
#include <string>

#include "app/platform.h"
#include "platform/key_grab/key_grab.h"

namespace ostrel::platform {

class ShortcutService {
 public:
  // `on_pressed` runs on the main thread when the registered shortcut is
  // pressed, with the key event's time.
  explicit ShortcutService(std::function<void(EventTime)> on_pressed) : grab_(std::move(on_pressed)) {}

  void unregister_all();
  // `accelerator` as the settings hold it ("Ctrl+Alt+Shift+G").
  Status register_accelerator(const std::string& accelerator);

 private:
  key_grab::KeyGrab grab_;
};

}  // namespace ostrel::platform
