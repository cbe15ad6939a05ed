// AppSettings from JSON text and from generic values, and its writers.

#include "core/model/app_settings.h"

#include "core/model/text_fields.h"
#include "core/model/theme_mode_text.h"
#include "core/model/value_fields.h"

namespace ostrel::model {

namespace {

// Indexed by AppSettingsField, and indices are cast back to the enum, so the order must match the
// enum's. It is also the order of elements in the array form.
constexpr std::string_view kSettingsKeys[kAppSettingsFieldCount] = {
    "theme", "launchAtLogin", "trayEnabled", "runInBackground", "globalShortcut", "showProfileInMenuBar",
};
constexpr std::string_view kSettingsExpecting = "struct AppSettings";

// Gives nullptr for theme, global_shortcut and ignore. Callers dereference the result unchecked,
// so they must deal with those fields first.
bool* bool_field(AppSettings& s, AppSettingsField field) {
  switch (field) {
    case AppSettingsField::launch_at_login: return &s.launch_at_login;
    case AppSettingsField::tray_enabled: return &s.tray_enabled;
    case AppSettingsField::run_in_background: return &s.run_in_background;
    case AppSettingsField::show_profile_in_menu_bar: return &s.show_profile_in_menu_bar;
    default: return nullptr;
  }
}

bool read_text_field(json::JsonReader& r, AppSettings& s, AppSettingsField field) {
  if (field == AppSettingsField::theme) return theme_text::read_theme(r, s.theme);
  if (field == AppSettingsField::global_shortcut) return text_fields::read_string(r, s.global_shortcut);
  return text_fields::read_bool(r, *bool_field(s, field));
}

// The record read from the reader's next value (object or array form); the
// reader holds the failure when it answers false.
bool read_settings(json::JsonReader& r, AppSettings& s) {
  // Fields are stored straight into s, so a failure can leave it partly filled;
  // parse_app_settings_json then drops it. Keys or elements that are missing leave the defaults in
  // place.
  int c = r.peek_nonspace();
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  if (c == '{') {
    if (!r.enter()) return false;
    bool seen[kAppSettingsFieldCount] = {};
    bool first = true, more = false;
    std::string key;
    for (;;) {
      if (!r.next_key(first, more, key)) return false;
      if (!more) break;
      AppSettingsField field = app_settings_field_from_key(key);
      if (field == AppSettingsField::ignore) {
        // The unknown member's colon and value still have to be consumed, or the next next_key
        // call would start in the middle of it.
        if (!r.colon() || !r.skip_value()) return false;
        continue;
      }
      std::size_t n = static_cast<std::size_t>(field);
      // Checked before the colon and value are read, so a repeated key fails whatever its value
      // is, even one equal to the first.
      if (seen[n]) return r.fail_container(json::duplicate_field_message(kSettingsKeys[n]), '}');
      seen[n] = true;
      if (!r.colon() || !read_text_field(r, s, field)) return false;
    }
    r.leave();
    return r.end_object();
  }
  if (c == '[') {
    if (!r.enter()) return false;
    bool first = true, more = false;
    // A shorter array stops early: two elements set theme and launch_at_login and leave the other
    // four at their defaults. After six elements the loop ends without looking further, and
    // end_array rejects a seventh.
    for (std::size_t i = 0; i < kAppSettingsFieldCount; ++i) {
      if (!r.next_element(first, more)) return false;
      if (!more) break;
      if (!read_text_field(r, s, static_cast<AppSettingsField>(i))) return false;
    }
    r.leave();
    return r.end_array();
  }
  return r.fail_invalid_type(kSettingsExpecting);
}

// Move selects whether the value is taken over or only read. The field must not be ignore, for
// which bool_field has no target.
template <bool Move>
Status read_value_field(value_fields::Ref<Move> v, AppSettings& s, AppSettingsField field) {
  if (field == AppSettingsField::theme) {
    // The lambda runs at once so that mode is initialised from one of two calls. With if constexpr
    // only the branch matching Move is instantiated, since the two theme readers take different
    // reference kinds.
    Result<ThemeMode> mode = [&] {
      if constexpr (Move) {
        return theme_mode_from_value(std::move(v));
      } else {
        return theme_mode_from_value_ref(v);
      }
    }();
    if (!mode) return failure(std::move(mode).error());
    s.theme = mode.value();
    return {};
  }
  if (field == AppSettingsField::global_shortcut) return value_fields::read_string<Move>(v, s.global_shortcut);
  return value_fields::read_bool(v, *bool_field(s, field));
}

// No check for repeated keys is needed, as the map holds each key once. Iteration follows key byte
// order, so when both "theme" and "globalShortcut" are bad, the message is about "globalShortcut".
template <bool Move>
Result<AppSettings> read_object(value_fields::ObjectRef<Move> object) {
  AppSettings s;
  for (auto& [key, value] : object) {
    AppSettingsField field = app_settings_field_from_key(key);
    if (field == AppSettingsField::ignore) continue;
    Status st = read_value_field<Move>(value, s, field);
    if (!st) return failure(std::move(st).error());
  }
  return s;
}

template <bool Move>
Result<AppSettings> read_array(value_fields::ArrayRef<Move> array) {
  AppSettings s;
  const std::size_t n = array.size();
  for (std::size_t i = 0; i < n && i < kAppSettingsFieldCount; ++i) {
    Status st = read_value_field<Move>(array[i], s, static_cast<AppSettingsField>(i));
    if (!st) return failure(std::move(st).error());
  }
  // Checked after the elements are read, so a bad element among the first six is reported before
  // the excess length. With eight good elements, six are read and the message carries the length
  // 8.
  if (n > kAppSettingsFieldCount) return failure(json::invalid_length_message(n, "fewer elements in array"));
  return s;
}

}  // namespace

std::string default_global_shortcut() { return "Ctrl+Alt+Shift+G"; }

// The position found is the field number: "trayEnabled" matches at i = 2, which is tray_enabled,
// while "TrayEnabled" matches nothing and gives ignore.
AppSettingsField app_settings_field_from_key(std::string_view key) {
  for (std::size_t i = 0; i < kAppSettingsFieldCount; ++i) {
    if (kSettingsKeys[i] == key) return static_cast<AppSettingsField>(i);
  }
  return AppSettingsField::ignore;
}

std::string_view app_settings_expecting() { return kSettingsExpecting; }

Result<AppSettings> parse_app_settings_json(std::string_view text) {
  json::JsonReader reader(text);
  AppSettings settings;
  // The text "{}" succeeds with every setting at its default. Anything but white space after the
  // record fails in finish().
  if (!read_settings(reader, settings) || !reader.finish()) return failure(reader.take_error());
  return settings;
}

// Inside the body the named parameter is an lvalue, so the explicit true is what selects the
// moving path.
Result<AppSettings> app_settings_from_value_object(json::JsonObject&& object) { return read_object<true>(object); }
Result<AppSettings> app_settings_from_value_array(json::JsonArray&& array) { return read_array<true>(array); }
Result<AppSettings> app_settings_from_value_ref_object(const json::JsonObject& object) { return read_object<false>(object); }
Result<AppSettings> app_settings_from_value_ref_array(const json::JsonArray& array) { return read_array<false>(array); }

// These keys are spelled out separately from kSettingsKeys. Both must agree, because a key written
// differently would be skipped as unknown when read back.
void serialize_app_settings(json::JsonWriter& w, const AppSettings& s) {
  w.begin_object();
  w.key("theme");
  w.string(theme_mode_name(s.theme));
  w.key("launchAtLogin");
  w.boolean(s.launch_at_login);
  w.key("trayEnabled");
  w.boolean(s.tray_enabled);
  w.key("runInBackground");
  w.boolean(s.run_in_background);
  w.key("globalShortcut");
  w.string(s.global_shortcut);
  w.key("showProfileInMenuBar");
  w.boolean(s.show_profile_in_menu_bar);
  w.end_object();
}

std::string app_settings_to_json(const AppSettings& settings) {
  std::string out;
  json::JsonWriter writer(out);
  serialize_app_settings(writer, settings);
  return out;
}

// Must be called while an object is open on the writer, since it adds one member to it.
void serialize_settings_field(json::JsonWriter& writer, std::string_view key, const AppSettings& settings) {
  writer.key(key);
  serialize_app_settings(writer, settings);
}

// Shares serialize_app_settings with the compact form; only the writer's indent changes the
// layout.
std::string app_settings_to_pretty_json(const AppSettings& settings) {
  std::string out;
  json::JsonWriter writer(out, "  ");
  serialize_app_settings(writer, settings);
  return out;
}

}  // namespace ostrel::model
