#pragma once
// Tells a key's first press from the presses X sends while the key is held
// (auto-repeat). Main thread only; needs GTK initialised on X11.

#include <cstdint>
#include <set>

namespace ostrel::key_grab {

class KeyRepeatWatch {
 public:
  // Watches every key event the process receives from now on.
  KeyRepeatWatch();
  ~KeyRepeatWatch();
  KeyRepeatWatch(const KeyRepeatWatch&) = delete;
  KeyRepeatWatch& operator=(const KeyRepeatWatch&) = delete;

  // About the key press being handled now: whether it only repeats a press
  // whose key has not been released since.
  bool press_repeats() const { return press_repeats_; }

  // Takes one raw key event; the type codes are X's (KeyPress, KeyRelease).
  void take(int type, unsigned keycode, unsigned long time);

 private:
  std::set<unsigned> held_;           // keys pressed and not yet released
  unsigned released_key_ = 0;         // the last release, for servers that
  unsigned long released_time_ = 0;   // send one before each repeat
  bool press_repeats_ = false;
};

}  // namespace ostrel::key_grab
