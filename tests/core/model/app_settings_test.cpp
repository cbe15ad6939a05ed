// Settings and theme on the text path and both value paths.

#include <gtest/gtest.h>

#include <string>

#include "core/model/app_settings.h"
#include "golden.h"

namespace ostrel::model {
namespace {

// Reads a JSON object or array by both value paths; they must agree.
Result<AppSettings> read_value_ways(const std::string& text) {
  // Parsing to a generic value first means that repeated keys have already been reduced to the
  // last one before the settings code sees them.
  Result<json::JsonValue> v = json::parse_json_value(text);
  EXPECT_TRUE(v.ok()) << text;
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded by the
  // EXPECT and the function returns by hand.
  if (!v.ok()) return failure("unreadable");
  json::JsonValue& value = v.value();
  // Whatever is not an object is taken to be an array, so callers must pass one of the two.
  Result<AppSettings> by_ref = value.is_object() ? app_settings_from_value_ref_object(value.get_ref<const json::JsonObject&>())
                                                 : app_settings_from_value_ref_array(value.get_ref<const json::JsonArray&>());
  // The second path receives its own copy of the container, which leaves the parsed value
  // untouched.
  Result<AppSettings> taken = value.is_object()
                                  ? app_settings_from_value_object(json::JsonObject(value.get_ref<const json::JsonObject&>()))
                                  : app_settings_from_value_array(json::JsonArray(value.get_ref<const json::JsonArray&>()));
  // Success is compared first because a value can be read only from a good result and an error
  // only from a failed one. The two blocks below each run only when both paths ended the same way.
  EXPECT_EQ(taken.ok(), by_ref.ok()) << text;
  if (taken.ok() && by_ref.ok()) {
    EXPECT_EQ(taken.value(), by_ref.value()) << text;
  }
  if (!taken.ok() && !by_ref.ok()) {
    EXPECT_EQ(taken.error(), by_ref.error()) << text;
  }
  return by_ref;
}

// Changes the theme alone, so comparing with the result also checks that the other settings kept
// their defaults.
AppSettings with_theme(ThemeMode mode) {
  AppSettings s;
  s.theme = mode;
  return s;
}

// One input with separate outcomes for the text path and the value paths, because they differ in
// more than the position suffix. For `{"theme":5}` the text path says a value was expected at
// column 10, while the value paths name the integer they found.
struct Case {
  std::string text;
  std::string text_result;   // message with position, or "" when the text path reads `expected`
  std::string value_result;  // message, or "" when the value paths read `value_expected`
  // Left out, both expected settings are the defaults. That is what `{}`, an empty array and an
  // object of unknown keys must read as.
  AppSettings expected = {};
  AppSettings value_expected = {};
};

class SettingsRead : public ::testing::TestWithParam<Case> {};

// Runs each input through parse_app_settings_json and then through the two value paths in
// read_value_ways. An empty result string selects the success branch, so a Case can expect success
// on one path and failure on the other.
TEST_P(SettingsRead, OnTextAndValuePaths) {
  const Case& c = GetParam();
  Result<AppSettings> text = parse_app_settings_json(c.text);
  if (c.text_result.empty()) {
    ASSERT_TRUE(text.ok()) << c.text << ": " << text.error();
    EXPECT_EQ(text.value(), c.expected) << c.text;
  } else {
    ASSERT_FALSE(text.ok()) << c.text;
    EXPECT_EQ(text.error(), c.text_result);
  }
  // For a repeated theme this call succeeds with the last value, although the text path has just
  // refused the same input.
  Result<AppSettings> value = read_value_ways(c.text);
  if (c.value_result.empty()) {
    ASSERT_TRUE(value.ok()) << c.text << ": " << value.error();
    EXPECT_EQ(value.value(), c.value_expected) << c.text;
  } else {
    ASSERT_FALSE(value.ok()) << c.text;
    EXPECT_EQ(value.error(), c.value_result);
  }
}

const AppSettings kDark = with_theme(ThemeMode::dark);
const AppSettings kLight = with_theme(ThemeMode::light);
AppSettings tray_off() {
  AppSettings s;
  s.tray_enabled = false;
  return s;
}
// Expected result of the array form `["dark",true]`: elements fill the fields in declared order,
// theme then launchAtLogin, and missing ones at the end keep their defaults.
AppSettings dark_login() {
  AppSettings s = with_theme(ThemeMode::dark);
  s.launch_at_login = true;
  return s;
}
// An empty shortcut given in the input is kept as it is and not replaced by the default one.
AppSettings empty_shortcut() {
  AppSettings s;
  s.global_shortcut = "";
  return s;
}
// Shared ending of the unknown-variant messages. The text path adds a position after it and the
// value paths use it bare.
const std::string kVariants = "expected one of `light`, `dark`, `system`";

// Type faults point at the last byte of the value: in `{"launchAtLogin":null}` null covers bytes
// 18 to 21, so the column is 21. A theme that is neither string nor map is refused at its first
// byte, column 10. A repeated key is refused at its closing quote, before its value is read:
// column 23 for the second `theme`. With seven array elements the text path takes six and stops at
// the seventh, byte 34, while the value paths report the length 7.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsRead,
    ::testing::Values(
        Case{"{}", "", ""},
        Case{" [ ] ", "", ""},
        Case{R"({"theme":"dark"})", "", "", kDark, kDark},
        Case{R"({"theme":{"dark":null}})", "", "", kDark, kDark},
        Case{R"({"theme":{ "light" : null }})", "", "", kLight, kLight},
        Case{R"({"Theme":"dark","colorScheme":"dark","x":{"y":[1,2]}})", "", ""},
        Case{R"({"globalShortcut":""})", "", "", empty_shortcut(), empty_shortcut()},
        Case{R"(["dark",true])", "", "", dark_login(), dark_login()},
        Case{R"({"theme":"Dark"})", "unknown variant `Dark`, " + kVariants + " at line 1 column 15",
             "unknown variant `Dark`, " + kVariants},
        Case{R"({"theme":{"dark":1}})", "invalid type: integer `1`, expected unit at line 1 column 18",
             "invalid type: integer `1`, expected unit"},
        Case{R"({"theme":{"dark":null,"light":null}})", "expected value at line 1 column 21",
             "invalid value: map, expected map with a single key"},
        Case{R"({"theme":{}})", "expected value at line 1 column 11",
             "invalid value: map, expected map with a single key"},
        Case{R"({"theme":{"Light":null}})", "unknown variant `Light`, " + kVariants + " at line 1 column 17",
             "unknown variant `Light`, " + kVariants},
        Case{R"({"theme":null})", "expected value at line 1 column 10", "invalid type: null, expected string or map"},
        Case{R"({"theme":5})", "expected value at line 1 column 10", "invalid type: integer `5`, expected string or map"},
        Case{R"({"theme":["dark"]})", "expected value at line 1 column 10", "invalid type: sequence, expected string or map"},
        Case{R"({"trayEnabled":"true"})", "invalid type: string \"true\", expected a boolean at line 1 column 21",
             "invalid type: string \"true\", expected a boolean"},
        Case{R"({"launchAtLogin":null})", "invalid type: null, expected a boolean at line 1 column 21",
             "invalid type: null, expected a boolean"},
        Case{R"({"globalShortcut":null})", "invalid type: null, expected a string at line 1 column 22",
             "invalid type: null, expected a string"},
        Case{R"({"theme":"dark","theme":"light"})", "duplicate field `theme` at line 1 column 23", "", {}, kLight},
        Case{R"({"trayEnabled":true,"trayEnabled":false})", "duplicate field `trayEnabled` at line 1 column 33", "",
             {}, tray_off()},
        Case{R"(["dark",true,true,true,"x",false,1])", "trailing characters at line 1 column 34",
             "invalid length 7, expected fewer elements in array"},
        Case{R"([null])", "expected value at line 1 column 2", "invalid type: null, expected string or map"},
        Case{R"(["system",false,true,true,null])", "invalid type: null, expected a string at line 1 column 30",
             "invalid type: null, expected a string"}));

// These inputs go through the text path alone. They are either not an object or array, which
// read_value_ways needs, or not valid JSON, so no generic value could be made from them.
TEST(SettingsText, WholeTextFaults) {
  // In the nested case the prefix is 5 bytes and its object is already level 1. The 128th bracket
  // is therefore level 129 and is refused at column 5 + 128 = 133, even though the key is unknown
  // and its value is being skipped.
  struct Refusal {
    std::string text;
    std::string message;
  } cases[] = {
      {"\"x\"", "invalid type: string \"x\", expected struct AppSettings at line 1 column 3"},
      {"null", "invalid type: null, expected struct AppSettings at line 1 column 4"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {R"({"theme":{5:null}})", "key must be a string at line 1 column 11"},
      {R"({"theme":{"dark" null}})", "expected `:` at line 1 column 18"},
      {R"({"theme":{"dark":null)", "EOF while parsing an object at line 1 column 21"},
      {R"({"theme":{"dark":null )", "EOF while parsing an object at line 1 column 22"},
      {"{\"x\":" + std::string(200, '['), "recursion limit exceeded at line 1 column 133"},
  };
  for (const Refusal& c : cases) {
    Result<AppSettings> r = parse_app_settings_json(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error(), c.message) << c.text;
  }
}

// Each of the six values differs from its default, so a field that was not stored would be
// noticed. The spaces around the shortcut must survive, since it is not trimmed.
TEST(SettingsText, EveryFieldRead) {
  Result<AppSettings> r = parse_app_settings_json(
      "{\n  \"theme\": \"light\",\n  \"launchAtLogin\": true,\n  \"trayEnabled\": false,\n"
      "  \"runInBackground\": false,\n  \"globalShortcut\": \"  Ctrl+Shift+P  \",\n  \"showProfileInMenuBar\": true\n}");
  ASSERT_TRUE(r.ok()) << r.error();
  // The unnamed initialisers follow the declared order of the fields, so reordering AppSettings
  // would change what this line means.
  EXPECT_EQ(r.value(), (AppSettings{ThemeMode::light, true, false, false, "  Ctrl+Shift+P  ", true}));
}

TEST(SettingsWriters, CompactAndPrettyForms) {
  const AppSettings defaults;
  EXPECT_EQ(app_settings_to_json(defaults),
            R"({"theme":"system","launchAtLogin":false,"trayEnabled":true,"runInBackground":true,)"
            R"("globalShortcut":"Ctrl+Alt+Shift+G","showProfileInMenuBar":false})");
  std::string pretty = app_settings_to_pretty_json(defaults);
  // Compared byte for byte with the stored file, so indentation and line endings count. A file
  // that cannot be opened gives an empty string and fails here.
  EXPECT_EQ(pretty, testing::golden("settings_defaults.json"));

  // serialize_settings_field writes a key with its value, so an object must already be open and is
  // closed by the caller.
  std::string out;
  json::JsonWriter w(out);
  w.begin_object();
  serialize_settings_field(w, "settings", kDark);
  w.end_object();
  // The first 28 bytes end just after the comma that follows the theme, which is enough to show
  // the key, the nesting and the first member.
  EXPECT_EQ(out.substr(0, 28), R"({"settings":{"theme":"dark",)");
}

// The last settings put quotes, a backslash, a tab and outer spaces in the shortcut, so escaping
// on the way out must match decoding on the way in.
TEST(SettingsWriters, RoundTrip) {
  for (const AppSettings& s : {AppSettings{}, dark_login(), empty_shortcut(),
                               AppSettings{ThemeMode::light, true, false, false, " \"Ctrl\"+\\+\t ", true}}) {
    Result<AppSettings> pretty = parse_app_settings_json(app_settings_to_pretty_json(s));
    ASSERT_TRUE(pretty.ok()) << pretty.error();
    EXPECT_EQ(pretty.value(), s);
    Result<AppSettings> compact = parse_app_settings_json(app_settings_to_json(s));
    ASSERT_TRUE(compact.ok()) << compact.error();
    EXPECT_EQ(compact.value(), s);
  }
}

TEST(Settings, DefaultsAndKeys) {
  const AppSettings d;
  EXPECT_EQ(d.theme, ThemeMode::system);
  EXPECT_FALSE(d.launch_at_login);
  EXPECT_TRUE(d.tray_enabled);
  EXPECT_TRUE(d.run_in_background);
  EXPECT_EQ(d.global_shortcut, "Ctrl+Alt+Shift+G");
  EXPECT_FALSE(d.show_profile_in_menu_bar);
  EXPECT_EQ(default_global_shortcut(), "Ctrl+Alt+Shift+G");
  EXPECT_EQ(app_settings_expecting(), "struct AppSettings");
  EXPECT_EQ(app_settings_field_from_key("showProfileInMenuBar"), AppSettingsField::show_profile_in_menu_bar);
  // Keys match by exact case, and an unknown key gives `ignore` instead of an error. This is why
  // `{"Theme":"dark"}` leaves the theme at its default.
  EXPECT_EQ(app_settings_field_from_key("Theme"), AppSettingsField::ignore);
  EXPECT_EQ(app_settings_field_from_key("trayenabled"), AppSettingsField::ignore);
}

TEST(ThemeMode, ReaderEntryPoints) {
  // One reader serves several calls in turn. Each call skips leading space and consumes just its
  // own value, so the calls must follow the order of the text.
  json::JsonReader strings(R"( "light" {"system":null} "dark" {"dark" : null})");
  EXPECT_EQ(theme_mode_from_json(strings).value(), ThemeMode::light);
  EXPECT_EQ(theme_mode_from_json(strings).value(), ThemeMode::system);
  EXPECT_EQ(theme_mode_from_json_string(strings).value(), ThemeMode::dark);
  // The key reader starts at the quote, so the brace has to be consumed by hand first. Peeking
  // skips the space and leaves the brace in place for eat().
  ASSERT_EQ(strings.peek_nonspace(), '{');
  strings.eat();
  EXPECT_EQ(theme_mode_key_from_json(strings).value(), ThemeMode::dark);

  // The string entry point demands an opening quote and reports the first byte after the space,
  // column 2. It does not describe the value it found.
  json::JsonReader not_a_string(" null");
  EXPECT_EQ(theme_mode_from_json_string(not_a_string).error(), "expected `\"` at line 1 column 2");

  json::JsonReader nothing("  ");
  EXPECT_EQ(theme_mode_from_json(nothing).error(), "EOF while parsing a value at line 1 column 2");

  EXPECT_EQ(theme_mode_variant_from_string("system").value(), ThemeMode::system);
  EXPECT_EQ(theme_mode_variant_from_string("").error(), "unknown variant ``, " + kVariants);
  // In the map form the variant name is the key and its content must be null. Even false is
  // refused.
  EXPECT_EQ(theme_mode_from_entry_ref("dark", json::JsonValue()).value(), ThemeMode::dark);
  EXPECT_EQ(theme_mode_from_entry_ref("dark", json::JsonValue(false)).error(), "invalid type: boolean `false`, expected unit");
  EXPECT_EQ(theme_mode_from_value(json::JsonValue("light")).value(), ThemeMode::light);
  EXPECT_EQ(theme_mode_from_value_ref(json::JsonValue(2.5)).error(), "invalid type: floating point `2.5`, expected string or map");
  EXPECT_EQ(theme_mode_from_value_map(json::JsonObject{{"dark", nullptr}}).value(), ThemeMode::dark);
  // An empty map has no key to name a variant, so it gets the same message as a map with more than
  // one.
  EXPECT_EQ(theme_mode_from_value_ref_map(json::JsonObject{}).error(), "invalid value: map, expected map with a single key");
  EXPECT_EQ(theme_mode_name(ThemeMode::light), "light");
  EXPECT_EQ(theme_mode_name(ThemeMode::dark), "dark");
  EXPECT_EQ(theme_mode_name(ThemeMode::system), "system");
}

}  // namespace
}  // namespace ostrel::model
