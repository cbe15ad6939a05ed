#pragma once
// The user's settings and the colour theme, with their JSON forms.
// Readers make new records; any thread may run them.

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/json/reader.h"
#include "core/json/value.h"
#include "core/json/writer.h"

namespace ostrel::model {

enum class ThemeMode { light = 0, dark = 1, system = 2 };

// "light", "dark" or "system".
std::string_view theme_mode_name(ThemeMode mode);

// "Ctrl+Alt+Shift+G", a fresh copy on each call.
std::string default_global_shortcut();

struct AppSettings {
  ThemeMode theme = ThemeMode::system;
  bool launch_at_login = false;
  bool tray_enabled = true;
  bool run_in_background = true;
  std::string global_shortcut = default_global_shortcut();
  bool show_profile_in_menu_bar = false;

  bool operator==(const AppSettings&) const = default;
};

enum class AppSettingsField {
  theme = 0,
  launch_at_login,
  tray_enabled,
  run_in_background,
  global_shortcut,
  show_profile_in_menu_bar,
  ignore,
};
inline constexpr std::size_t kAppSettingsFieldCount = 6;

// Byte-for-byte match; every other key (letter case included) is `ignore`.
AppSettingsField app_settings_field_from_key(std::string_view key);
// "struct AppSettings".
std::string_view app_settings_expecting();

// --- AppSettings readers ---
Result<AppSettings> parse_app_settings_json(std::string_view text);
Result<AppSettings> app_settings_from_value_object(json::JsonObject&& object);
Result<AppSettings> app_settings_from_value_array(json::JsonArray&& array);
Result<AppSettings> app_settings_from_value_ref_object(const json::JsonObject& object);
Result<AppSettings> app_settings_from_value_ref_array(const json::JsonArray& array);

// --- ThemeMode readers ---
// A string, or the one-key object form {"dark": null}.
Result<ThemeMode> theme_mode_from_json(json::JsonReader& reader);
// At a string.
Result<ThemeMode> theme_mode_from_json_string(json::JsonReader& reader);
// Just after "{": the key naming the variant, then the colon.
Result<ThemeMode> theme_mode_key_from_json(json::JsonReader& reader);
Result<ThemeMode> theme_mode_from_value(json::JsonValue&& value);
Result<ThemeMode> theme_mode_variant_from_string(std::string&& text);
Result<ThemeMode> theme_mode_from_value_map(json::JsonObject&& object);
Result<ThemeMode> theme_mode_from_value_ref(const json::JsonValue& value);
Result<ThemeMode> theme_mode_from_value_ref_map(const json::JsonObject& object);
Result<ThemeMode> theme_mode_from_entry_ref(const std::string& key, const json::JsonValue& value);

// --- writers; they cannot fail ---
void serialize_app_settings(json::JsonWriter& writer, const AppSettings& settings);
std::string app_settings_to_json(const AppSettings& settings);
// "settings"-style member: `key` and the compact object inside an object being written.
void serialize_settings_field(json::JsonWriter& writer, std::string_view key, const AppSettings& settings);
// The eight-line body of "settings.json" (two-space unit, no final line feed).
std::string app_settings_to_pretty_json(const AppSettings& settings);

}  // namespace ostrel::model
