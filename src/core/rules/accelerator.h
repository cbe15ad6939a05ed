#pragma once
// Accelerator text ("Ctrl+Alt+Shift+G"): modifiers first, then exactly one
// key, joined with "+". The settings store checks a shortcut with it before
// saving and the shortcut service registers what it yields.

#include <string>
#include <string_view>

#include "core/base/result.h"

namespace ostrel::rules {

enum AcceleratorModifier : unsigned {
  kModAlt = 1u << 0,
  kModControl = 1u << 1,  // also what the "CmdOrCtrl" family means here
  kModShift = 1u << 2,
  kModSuper = 1u << 3,  // the logo key ("Super", "Cmd", "Command")
};

struct Accelerator {
  unsigned modifiers = 0;  // AcceleratorModifier bits
  // The key as a W3C KeyboardEvent.code name: "KeyG", "Digit1", "F9",
  // "Space", "ArrowUp", "Backquote", "NumpadAdd", "AudioVolumeMute"...
  std::string code;
};

// The parsed text or the parser's message. Parses `text` as given; callers trim it first when they want that.
// Modifier and key names are compared after full Unicode upper-casing.
Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace ostrel::rules
