/*
 * Checks how hotkey text is turned into a set of modifier bits and one key code. One table lists
 * accepted spellings with their expected result, the other lists refused texts with the complete
 * error. The helpers build the two longer messages, which quote different parts of the input.
 */
#include <gtest/gtest.h>

#include "core/rules/accelerator.h"

namespace ostrel::rules {
namespace {

// Quotes the whole hotkey text as it was given, because the fault lies in the arrangement of its
// parts.
std::string format_error(const std::string& text) {
  return "Invalid hotkey format: \"" + text +
         "\", an hotkey should have the modifiers first and only one main key, for example: \"Shift + Alt + K\"";
}

// Quotes just the part that failed: "Ctrl+Foo" complains about "Foo".
std::string key_error(const std::string& key) {
  return "Couldn't recognize \"" + key +
         "\" as a valid key for hotkey, if you feel like it should be, please report this to the Ostrel project";
}

TEST(Accelerator, AcceptedTexts) {
  struct Case {
    std::string text;
    unsigned modifiers;
    std::string code;
  };
  // Names ignore case, several spellings share one modifier, and a repeated modifier sets the same
  // bit again: "Cmd+Command+KeyQ" gives just kModSuper. "CmdOrCtrl" is expected to mean Control
  // here. Spaces around the parts of a combination are dropped.
  const Case cases[] = {
      {"Ctrl+Alt+Shift+G", kModControl | kModAlt | kModShift, "KeyG"},
      {"ctrl+alt+shift+g", kModControl | kModAlt | kModShift, "KeyG"},
      {"Control+Alt+Shift+G", kModControl | kModAlt | kModShift, "KeyG"},
      {"Super+G", kModSuper, "KeyG"},
      {"Cmd+Command+KeyQ", kModSuper, "KeyQ"},
      {"CmdOrCtrl+Option+1", kModControl | kModAlt, "Digit1"},
      {"CommandOrControl+Numpad7", kModControl, "Numpad7"},
      {"F9", 0, "F9"},
      {"f24", 0, "F24"},
      {"Control+Space", kModControl, "Space"},
      {"Alt+ArrowUp", kModAlt, "ArrowUp"},
      {" Ctrl + Shift + P ", kModControl | kModShift, "KeyP"},
      {"Shift+Shift+`", kModShift, "Backquote"},
      {"Ctrl+.", kModControl, "Period"},
      {"Alt+NumPlus", kModAlt, "NumpadAdd"},
      {"Alt+MediaTrackPrev", kModAlt, "MediaTrackPrevious"},
      {"Alt+VolumeMute", kModAlt, "AudioVolumeMute"},
      {"\u017Fhift+Esc", kModShift, "Escape"},  // full upper-casing: long s is S
  };
  for (const Case& c : cases) {
    Result<Accelerator> parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed.value().modifiers, c.modifiers) << c.text;
    EXPECT_EQ(parsed.value().code, c.code) << c.text;
  }
}

TEST(Accelerator, RefusedTexts) {
  struct Case {
    std::string text;
    std::string error;
  };
  // A part that is empty after trimming is refused as an empty token. The format error covers a
  // missing main key, a modifier after the key, and two main keys. A text without a plus sign is
  // looked up as a key, so "" gives the key error and not the empty-token one.
  const Case cases[] = {
      {"Ctrl+Shift+", "Found empty token while parsing hotkey: Ctrl+Shift+"},
      {"+G", "Found empty token while parsing hotkey: +G"},
      {"Ctrl+ +G", "Found empty token while parsing hotkey: Ctrl+ +G"},
      {"Ctrl+Shift", format_error("Ctrl+Shift")},
      {"G+Ctrl", format_error("G+Ctrl")},
      {"Ctrl+A+B", format_error("Ctrl+A+B")},
      {"Ctrl+Foo", key_error("Foo")},
      {"Ctrl+F25", key_error("F25")},
      {"Shift", key_error("Shift")},        // a lone name is a key, never a modifier
      {" G", key_error(" G")},              // a lone name is not trimmed
      {"Ctrl+\u00e9", key_error("\u00e9")},
      {"", key_error("")},
  };
  for (const Case& c : cases) {
    Result<Accelerator> parsed = parse_accelerator(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace ostrel::rules
