/*
 * Turns a parsed accelerator into the text keybinder is given. gtk_accelerator_text asks
 * keysym_name for the key and puts a tag in front for each modifier bit that is set; keysym_name
 * tries the computed families first and the table last. A key without a name means no text at all,
 * so the caller never grabs the bare modifiers. Nothing here keeps state.
 */
#include "platform/key_grab/key_names.h"

#include <utility>

namespace ostrel::key_grab {
namespace {

// Named keys; letters, digits, F keys and keypad digits are computed.
constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
    {"Backquote", "grave"},
    {"Minus", "minus"},
    {"Equal", "equal"},
    {"BracketLeft", "bracketleft"},
    {"BracketRight", "bracketright"},
    {"Backslash", "backslash"},
    {"Semicolon", "semicolon"},
    {"Quote", "apostrophe"},
    {"Comma", "comma"},
    {"Period", "period"},
    {"Slash", "slash"},
    {"Backspace", "BackSpace"},
    {"Tab", "Tab"},
    {"Enter", "Return"},
    {"Space", "space"},
    {"Escape", "Escape"},
    {"Insert", "Insert"},
    {"Delete", "Delete"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "Page_Up"},
    {"PageDown", "Page_Down"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"CapsLock", "Caps_Lock"},
    {"NumLock", "Num_Lock"},
    {"ScrollLock", "Scroll_Lock"},
    {"PrintScreen", "Print"},
    {"Pause", "Pause"},
    {"NumpadAdd", "KP_Add"},
    {"NumpadSubtract", "KP_Subtract"},
    {"NumpadMultiply", "KP_Multiply"},
    {"NumpadDivide", "KP_Divide"},
    {"NumpadDecimal", "KP_Decimal"},
    {"NumpadEnter", "KP_Enter"},
    {"NumpadEqual", "KP_Equal"},
    // X has one play symbol; play and play/pause share it.
    {"MediaPlay", "XF86AudioPlay"},
    {"MediaPause", "XF86AudioPause"},
    {"MediaPlayPause", "XF86AudioPlay"},
    {"MediaStop", "XF86AudioStop"},
    {"MediaTrackNext", "XF86AudioNext"},
    {"MediaTrackPrevious", "XF86AudioPrev"},
    {"AudioVolumeUp", "XF86AudioRaiseVolume"},
    {"AudioVolumeDown", "XF86AudioLowerVolume"},
    {"AudioVolumeMute", "XF86AudioMute"},
};

// Empty text is refused, so a bare "F" does not pass as a numbered key and std::stoi below has a
// digit to read.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<std::string> keysym_name(std::string_view code) {
  if (code.empty()) return std::nullopt;
  // The symbol is the lower-case one: "KeyG" gives 'G' - 'A' + 'a', so "g". Shift travels apart
  // from it, as a modifier.
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return std::string(1, static_cast<char>(code[3] - 'A' + 'a'));
  }
  if (code.size() == 6 && code.starts_with("Digit") && all_digits(code.substr(5))) return std::string(code.substr(5));
  // Only one digit may follow the prefix; "NumpadAdd" has nine characters and falls through to the
  // table.
  if (code.size() == 7 && code.starts_with("Numpad") && all_digits(code.substr(6))) {
    return "KP_" + std::string(code.substr(6));
  }
  // At most two digits get through, so std::stoi cannot overflow. "F12" comes back unchanged,
  // while "F25" gives nullopt without a look at the table.
  if (code[0] == 'F' && code.size() <= 3 && all_digits(code.substr(1))) {
    int number = std::stoi(std::string(code.substr(1)));
    if (number >= 1 && number <= 24) return std::string(code);
    return std::nullopt;
  }
  for (const auto& [name, keysym] : kNamed) {
    if (name == code) return std::string(keysym);
  }
  return std::nullopt;
}

std::optional<std::string> gtk_accelerator_text(const rules::Accelerator& accelerator) {
  auto key = keysym_name(accelerator.code);
  if (!key) return std::nullopt;
  std::string text;
  // The tags have a fixed order whatever order the user typed: Control and Shift with KeyG give
  // "<Control><Shift>g".
  if (accelerator.modifiers & rules::kModControl) text += "<Control>";
  if (accelerator.modifiers & rules::kModAlt) text += "<Alt>";
  if (accelerator.modifiers & rules::kModShift) text += "<Shift>";
  if (accelerator.modifiers & rules::kModSuper) text += "<Super>";
  return text + *key;
}

}  // namespace ostrel::key_grab
