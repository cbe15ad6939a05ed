/*
 * Turns shortcut text into modifier bits and a key code. The text is split at each "+"; with two
 * or more parts, each is trimmed, upper-cased and looked up as a modifier, and the one that is no
 * modifier becomes the key. Text without a "+" goes straight to the key lookup and yields no
 * modifiers. Both lookup tables are built on first use and only read after that. The first check
 * that fails decides the message.
 */
#include "core/rules/accelerator.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "core/text/case_mapping.h"
#include "core/text/trim.h"

namespace ostrel::rules {

namespace {

using KeyTable = std::unordered_map<std::string, std::string>;

// Names are stored in upper case because parse_accelerator upper-cases the text before the lookup;
// a name added here in lower case could never match. The codes on the right keep the letter case
// that callers receive.
KeyTable build_key_table() {
  KeyTable table;
  auto add = [&table](std::initializer_list<const char*> names, const std::string& code) {
    for (const char* name : names) table.emplace(name, code);
  };
  for (char c = 'A'; c <= 'Z'; ++c) {
    std::string letter(1, c);
    table.emplace(letter, "Key" + letter);
    table.emplace("KEY" + letter, "Key" + letter);
  }
  for (char c = '0'; c <= '9'; ++c) {
    std::string digit(1, c);
    table.emplace(digit, "Digit" + digit);
    table.emplace("DIGIT" + digit, "Digit" + digit);
    // The top row and the number pad stay apart: "1" gives "Digit1", while "NUM1" and "NUMPAD1"
    // give "Numpad1".
    table.emplace("NUMPAD" + digit, "Numpad" + digit);
    table.emplace("NUM" + digit, "Numpad" + digit);
  }
  for (int n = 1; n <= 24; ++n) table.emplace("F" + std::to_string(n), "F" + std::to_string(n));
  add({"`", "BACKQUOTE"}, "Backquote");
  add({"-", "MINUS"}, "Minus");
  add({"=", "EQUAL"}, "Equal");
  add({"[", "BRACKETLEFT"}, "BracketLeft");
  add({"]", "BRACKETRIGHT"}, "BracketRight");
  add({"\\", "BACKSLASH"}, "Backslash");
  add({";", "SEMICOLON"}, "Semicolon");
  add({"'", "QUOTE"}, "Quote");
  add({",", "COMMA"}, "Comma");
  add({".", "PERIOD"}, "Period");
  add({"/", "SLASH"}, "Slash");
  add({"BACKSPACE"}, "Backspace");
  add({"TAB"}, "Tab");
  add({"ENTER"}, "Enter");
  add({"SPACE"}, "Space");
  add({"ESCAPE", "ESC"}, "Escape");
  add({"INSERT"}, "Insert");
  add({"DELETE"}, "Delete");
  add({"HOME"}, "Home");
  add({"END"}, "End");
  add({"PAGEUP"}, "PageUp");
  add({"PAGEDOWN"}, "PageDown");
  add({"ARROWUP", "UP"}, "ArrowUp");
  add({"ARROWDOWN", "DOWN"}, "ArrowDown");
  add({"ARROWLEFT", "LEFT"}, "ArrowLeft");
  add({"ARROWRIGHT", "RIGHT"}, "ArrowRight");
  add({"CAPSLOCK"}, "CapsLock");
  add({"NUMLOCK"}, "NumLock");
  add({"SCROLLLOCK"}, "ScrollLock");
  add({"PRINTSCREEN"}, "PrintScreen");
  add({"PAUSE", "PAUSEBREAK"}, "Pause");
  // The plus key is reachable only by words such as these, because the parser splits at the "+"
  // sign itself.
  add({"NUMPADADD", "NUMADD", "NUMPADPLUS", "NUMPLUS"}, "NumpadAdd");
  add({"NUMPADSUBTRACT", "NUMSUBTRACT"}, "NumpadSubtract");
  add({"NUMPADMULTIPLY", "NUMMULTIPLY"}, "NumpadMultiply");
  add({"NUMPADDIVIDE", "NUMDIVIDE"}, "NumpadDivide");
  add({"NUMPADDECIMAL", "NUMDECIMAL"}, "NumpadDecimal");
  add({"NUMPADENTER", "NUMENTER"}, "NumpadEnter");
  add({"NUMPADEQUAL", "NUMEQUAL"}, "NumpadEqual");
  add({"MEDIAPLAY"}, "MediaPlay");
  add({"MEDIAPAUSE"}, "MediaPause");
  add({"MEDIAPLAYPAUSE"}, "MediaPlayPause");
  add({"MEDIASTOP"}, "MediaStop");
  add({"MEDIATRACKNEXT"}, "MediaTrackNext");
  add({"MEDIATRACKPREV", "MEDIATRACKPREVIOUS"}, "MediaTrackPrevious");
  add({"AUDIOVOLUMEUP", "VOLUMEUP"}, "AudioVolumeUp");
  add({"AUDIOVOLUMEDOWN", "VOLUMEDOWN"}, "AudioVolumeDown");
  add({"AUDIOVOLUMEMUTE", "VOLUMEMUTE"}, "AudioVolumeMute");
  return table;
}

const KeyTable& key_table() {
  // A local static is initialized once, even when several threads arrive together, and the
  // returned reference stays valid until the program ends.
  static const KeyTable table = build_key_table();
  return table;
}

// Expects text already in upper case. An empty result is no error: the caller then takes the part
// as the key.
std::optional<unsigned> modifier_of(const std::string& upper) {
  static const std::unordered_map<std::string, unsigned> table = {
      {"ALT", kModAlt},           {"OPTION", kModAlt},           {"CTRL", kModControl},
      {"CONTROL", kModControl},   {"SHIFT", kModShift},          {"SUPER", kModSuper},
      {"CMD", kModSuper},         {"COMMAND", kModSuper},        {"CMDORCTRL", kModControl},
      {"CMDORCONTROL", kModControl}, {"COMMANDORCTRL", kModControl}, {"COMMANDORCONTROL", kModControl},
  };
  auto it = table.find(upper);
  if (it == table.end()) return {};
  return it->second;
}

std::string key_error(std::string_view key) {
  return "Couldn't recognize \"" + std::string(key) +
         "\" as a valid key for hotkey, if you feel like it should be, please report this to the "
         "Ostrel project";
}

std::string empty_part_error(std::string_view text) {
  return "Found empty token while parsing hotkey: " + std::string(text);
}

std::string format_error(std::string_view text) {
  return "Invalid hotkey format: \"" + std::string(text) +
         "\", an hotkey should have the modifiers first and only one main key, for example: \"Shift + Alt + K\"";
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    // After a final "+", start equals the text's size, which find and substr both accept, so
    // "Ctrl+" yields the parts "Ctrl" and "".
    parts.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }

  Accelerator result;
  std::optional<std::string_view> key;
  if (parts.size() == 1) {
    // Modifiers are not tried here, so "Ctrl" alone fails as an unknown key, and so does " G" with
    // its space.
    key = text;  // a lone key name is compared as written, spaces included
  } else {
    for (std::string_view raw : parts) {
      std::string_view part = text::trim(raw);
      // This test comes before the one for a key already seen, so "G+" is reported as an empty
      // part and not as a wrong order.
      if (part.empty()) return failure(empty_part_error(text));
      // Once a key is set, no further part may follow, modifier or not: "G+Ctrl" and "Ctrl+G+H"
      // both end here.
      if (key) return failure(format_error(text));
      if (auto modifier = modifier_of(text::to_upper(part))) {
        // Setting bits makes a repeated modifier harmless: "Ctrl+Control+G" gives kModControl
        // once.
        result.modifiers |= *modifier;
      } else {
        key = part;
      }
    }
    // Reached when every part was a modifier, as in "Ctrl+Shift".
    if (!key) return failure(format_error(text));
  }

  // Key names are checked last, so "Foo+Bar" fails above for its format, while "Ctrl+Foo" fails
  // here and the message quotes "Foo" as it was typed.
  auto it = key_table().find(text::to_upper(*key));
  if (it == key_table().end()) return failure(key_error(*key));
  result.code = it->second;
  return result;
}

}  // namespace ostrel::rules
