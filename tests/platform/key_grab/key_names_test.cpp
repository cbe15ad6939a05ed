// Accelerator texts turned into the GTK accelerators the key grab uses.

#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include "core/rules/accelerator.h"
#include "platform/key_grab/key_names.h"

namespace ostrel::key_grab {
namespace {

// Takes accelerator texts through rules::parse_accelerator and then gtk_accelerator_text, with an
// empty optional when the parser refuses the text. Fixed pairs check the exact result, and a long
// list of key names then goes the same way and is looked up in GDK. The last test skips the parser
// and asks keysym_name directly about codes it must not know.
std::optional<std::string> grab_text(const std::string& accelerator) {
  auto parsed = rules::parse_accelerator(accelerator);
  if (!parsed) return std::nullopt;
  return gtk_accelerator_text(parsed.value());
}

TEST(KeyNames, AcceleratorTexts) {
  // Modifiers come out in one order however they were typed: "Shift+Alt+Ctrl+G" and
  // "Ctrl+Alt+Shift+G" both give "<Control><Alt><Shift>g".
  const std::pair<const char*, const char*> cases[] = {
      {"Ctrl+Alt+Shift+G", "<Control><Alt><Shift>g"},
      {"Shift+Alt+Ctrl+G", "<Control><Alt><Shift>g"},
      {"Super+G", "<Super>g"},
      {"Command+Option+K", "<Alt><Super>k"},
      {"CmdOrCtrl+Digit1", "<Control>1"},
      {"F9", "F9"},
      {"Ctrl+F24", "<Control>F24"},
      {"Control+Space", "<Control>space"},
      {"Alt+ArrowUp", "<Alt>Up"},
      {"Ctrl+Enter", "<Control>Return"},
      {"Ctrl+'", "<Control>apostrophe"},
      {"Ctrl+`", "<Control>grave"},
      {"Ctrl+Num7", "<Control>KP_7"},
      {"Ctrl+NumPlus", "<Control>KP_Add"},
      {"Ctrl+PrintScreen", "<Control>Print"},
      {"MediaTrackPrev", "XF86AudioPrev"},
      {"VolumeMute", "XF86AudioMute"},
  };
  for (const auto& [accelerator, expected] : cases) {
    EXPECT_EQ(grab_text(accelerator), std::optional<std::string>(expected)) << accelerator;
  }
}

// Every key name the settings accept must reach the grab as a key symbol X knows.
TEST(KeyNames, EveryAcceptedKeyHasAKeySymbol) {
  std::vector<std::string> names = {"`", "-", "=", "[", "]", "\\", ";", "'", ",", ".", "/"};
  for (char c = 'A'; c <= 'Z'; ++c) {
    names.push_back(std::string(1, c));
    names.push_back(std::string("Key") + c);
  }
  for (int i = 0; i <= 9; ++i) {
    // The empty prefix adds the bare digit, so 7 is tried as "7", "Digit7", "Numpad7" and "Num7".
    for (const char* prefix : {"", "Digit", "Numpad", "Num"}) names.push_back(prefix + std::to_string(i));
  }
  for (int i = 1; i <= 24; ++i) names.push_back("F" + std::to_string(i));
  for (const char* name :
       {"Backquote", "Minus", "Equal", "BracketLeft", "BracketRight", "Backslash", "Semicolon", "Quote", "Comma",
        "Period", "Slash", "Backspace", "Tab", "Enter", "Space", "Escape", "Esc", "Insert", "Delete", "Home", "End",
        "PageUp", "PageDown", "ArrowUp", "Up", "ArrowDown", "Down", "ArrowLeft", "Left", "ArrowRight", "Right",
        "CapsLock", "NumLock", "ScrollLock", "PrintScreen", "Pause", "PauseBreak", "NumpadAdd", "NumAdd",
        "NumpadPlus", "NumPlus", "NumpadSubtract", "NumSubtract", "NumpadMultiply", "NumMultiply", "NumpadDivide",
        "NumDivide", "NumpadDecimal", "NumDecimal", "NumpadEnter", "NumEnter", "NumpadEqual", "NumEqual",
        "MediaPlay", "MediaPause", "MediaPlayPause", "MediaStop", "MediaTrackNext", "MediaTrackPrev",
        "MediaTrackPrevious", "AudioVolumeUp", "VolumeUp", "AudioVolumeDown", "VolumeDown", "AudioVolumeMute",
        "VolumeMute"}) {
    names.push_back(name);
  }
  for (const std::string& name : names) {
    auto text = grab_text("Ctrl+" + name);
    // Must stop the test here, as the next line dereferences the optional.
    ASSERT_TRUE(text) << name;
    // Cuts the one modifier in front, so "<Control>KP_7" leaves "KP_7".
    std::string keysym = text->substr(std::string("<Control>").size());
    // GDK answers GDK_KEY_VoidSymbol for a name it does not know.
    EXPECT_NE(gdk_keyval_from_name(keysym.c_str()), static_cast<guint>(GDK_KEY_VoidSymbol)) << name << " " << keysym;
  }
}

TEST(KeyNames, UnknownCodes) {
  // Near misses: F0 and F25 lie just outside F1 to F24, "Keyg" differs from "KeyG" only in case,
  // and "Key" and "Numpad" are prefixes with no key behind them.
  for (const char* code : {"", "F0", "F25", "Key", "Keyg", "Digit10", "Numpad", "Fn", "IntlBackslash"}) {
    EXPECT_EQ(keysym_name(code), std::nullopt) << code;
  }
}

}  // namespace
}  // namespace ostrel::key_grab
