// ThemeMode from JSON text and from generic values: a string naming the
// variant, or the one-key object form {"dark": null}.

#include "core/model/app_settings.h"
#include "core/model/theme_mode_text.h"

namespace ostrel::model {

namespace {

// The position is the enum value, so the order must match ThemeMode. The literal 3 in this file is
// the length of this table and has to change with it.
constexpr std::string_view kThemeNames[] = {"light", "dark", "system"};

// The match is exact: "dark" is found at index 1 and becomes ThemeMode(1), while "Dark" gives
// nullopt.
std::optional<ThemeMode> variant_named(std::string_view text) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (kThemeNames[i] == text) return static_cast<ThemeMode>(i);
  }
  return std::nullopt;
}

std::string unknown_variant(std::string_view text) { return json::unknown_variant_message(text, kThemeNames, 3); }

// Reads the value beside the variant name in the object form, where nothing but null is accepted.
bool read_unit(json::JsonReader& r) {
  int c = r.peek_nonspace();
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  if (c == 'n') return r.read_null();
  return r.fail_invalid_type("unit");
}

}  // namespace

std::string_view theme_mode_name(ThemeMode mode) {
  std::size_t i = static_cast<std::size_t>(mode);
  // A value outside the table, such as one cast from a larger number, is named "system" rather
  // than read past the end.
  return i < 3 ? kThemeNames[i] : kThemeNames[2];
}

namespace theme_text {

// Expects the reader to stand at the opening quote, which the callers in this file check first.
// The output is written only when the name is known.
bool read_variant_string(json::JsonReader& r, ThemeMode& out) {
  std::string text;
  if (!r.read_string(text)) return false;
  std::optional<ThemeMode> mode = variant_named(text);
  if (!mode) return r.fail_custom(unknown_variant(text));
  out = *mode;
  return true;
}

bool read_variant_key(json::JsonReader& r, ThemeMode& out) {
  int c = r.peek_nonspace();
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  // An empty object has no variant to name, so it fails as a missing value. Any other character
  // that is not a quote, as in {1: null}, fails as a bad key.
  if (c == '}') return r.fail_peek(json::JsonSyntax::expected_value);
  if (c != '"') return r.fail_peek(json::JsonSyntax::key_must_be_string);
  // The colon is consumed as well, so on success the reader stands before the variant's value.
  return read_variant_string(r, out) && r.colon();
}

bool read_theme(json::JsonReader& r, ThemeMode& out) {
  int c = r.peek_nonspace();
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  if (c == '"') return read_variant_string(r, out);
  // A number or an array here is reported as a syntax error, not as a wrong type as in the generic
  // value form.
  if (c != '{') return r.fail_peek(json::JsonSyntax::expected_value);
  if (!r.enter()) return false;
  if (!read_variant_key(r, out) || !read_unit(r)) return false;
  r.leave();
  c = r.peek_nonspace();
  // Exactly one entry is allowed. In {"dark": null, "light": null} the comma is met here and fails
  // as expected_value.
  if (c == '}') {
    r.eat();
    return true;
  }
  if (c < 0) return r.fail_here(json::JsonSyntax::eof_object);
  return r.fail_here(json::JsonSyntax::expected_value);
}

}  // namespace theme_text

Result<ThemeMode> theme_mode_from_json(json::JsonReader& reader) {
  // This start value is not a fallback: it is returned only after read_theme has overwritten it,
  // and a failed read returns the error.
  ThemeMode mode = ThemeMode::system;
  if (!theme_text::read_theme(reader, mode)) return failure(reader.take_error());
  return mode;
}

Result<ThemeMode> theme_mode_from_json_string(json::JsonReader& reader) {
  ThemeMode mode = ThemeMode::system;
  // Takes only the string form. An object, or the end of the input, fails with
  // expected_double_quote.
  if (reader.peek_nonspace() != '"') {
    reader.fail_peek(json::JsonSyntax::expected_double_quote);
    return failure(reader.take_error());
  }
  if (!theme_text::read_variant_string(reader, mode)) return failure(reader.take_error());
  return mode;
}

// Leaves the reader just after the colon, so the caller still has to read the value and close the
// object.
Result<ThemeMode> theme_mode_key_from_json(json::JsonReader& reader) {
  ThemeMode mode = ThemeMode::system;
  if (!theme_text::read_variant_key(reader, mode)) return failure(reader.take_error());
  return mode;
}

// The text is compared but not moved from, so it is still whole when the error message quotes it.
Result<ThemeMode> theme_mode_variant_from_string(std::string&& text) {
  std::optional<ThemeMode> mode = variant_named(text);
  if (!mode) return failure(unknown_variant(text));
  return *mode;
}

Result<ThemeMode> theme_mode_from_entry_ref(const std::string& key, const json::JsonValue& value) {
  std::optional<ThemeMode> mode = variant_named(key);
  // The name is judged before the value, so {"blue": 1} reports the unknown variant and not the
  // wrong type of 1.
  if (!mode) return failure(unknown_variant(key));
  if (!value.is_null()) return failure(json::invalid_type_message(json::describe_value(value), "unit"));
  return *mode;
}

Result<ThemeMode> theme_mode_from_value_ref_map(const json::JsonObject& object) {
  // This check must come before begin() is dereferenced, as an empty object has no first entry.
  // Two or more keys fail the same way.
  if (object.size() != 1) return failure(json::invalid_value_message("map", "map with a single key"));
  const auto& [key, value] = *object.begin();
  return theme_mode_from_entry_ref(key, value);
}

// The named parameter binds to the const reference, so nothing is moved and both forms give the
// same result.
Result<ThemeMode> theme_mode_from_value_map(json::JsonObject&& object) { return theme_mode_from_value_ref_map(object); }

Result<ThemeMode> theme_mode_from_value_ref(const json::JsonValue& value) {
  // The callee takes an rvalue, so a copy is made and the caller's value stays as it was.
  if (value.is_string()) return theme_mode_variant_from_string(std::string(value.get_ref<const std::string&>()));
  if (value.is_object()) return theme_mode_from_value_ref_map(value.get_ref<const json::JsonObject&>());
  return failure(json::invalid_type_message(json::describe_value(value), "string or map"));
}

Result<ThemeMode> theme_mode_from_value(json::JsonValue&& value) {
  if (value.is_string()) return theme_mode_variant_from_string(std::move(value.get_ref<std::string&>()));
  if (value.is_object()) return theme_mode_from_value_map(std::move(value.get_ref<json::JsonObject&>()));
  return failure(json::invalid_type_message(json::describe_value(value), "string or map"));
}

}  // namespace ostrel::model
