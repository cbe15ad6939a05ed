#pragma once
// The texts of JSON reading failures. They reach stored-file warnings and the
// page unchanged, so every word here is fixed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::json {

// Syntax faults of the JSON text reader.
enum class JsonSyntax {
  eof_value,          // "EOF while parsing a value"
  eof_object,         // "EOF while parsing an object"
  eof_list,           // "EOF while parsing a list"
  eof_string,         // "EOF while parsing a string"
  expected_colon,     // "expected `:`"
  expected_list_comma_or_end,
  expected_object_comma_or_end,
  expected_ident,
  expected_value,
  expected_double_quote,
  key_must_be_string,
  trailing_comma,
  trailing_characters,
  recursion_limit,
  invalid_escape,
  invalid_number,
  number_out_of_range,
  invalid_unicode_code_point,
  control_character,
  lone_leading_surrogate,
  unexpected_end_of_hex_escape,
};

std::string_view json_syntax_text(JsonSyntax code);

// " at line L column C".
std::string position_suffix(std::size_t line, std::size_t column);

// "string \"...\"" with quotation marks, backslashes and control characters escaped.
std::string describe_string(std::string_view text);
std::string describe_unsigned(std::uint64_t n);  // "integer `5`"
std::string describe_signed(std::int64_t n);     // "integer `-5`"
std::string describe_float(double d);            // "floating point `1.5`"
std::string describe_bool(bool b);               // "boolean `true`"
// "null", "sequence" and "map" are used as they are.

std::string invalid_type_message(std::string_view found, std::string_view expected);
std::string invalid_value_message(std::string_view found, std::string_view expected);
std::string invalid_length_message(std::size_t count, std::string_view expected);
std::string missing_field_message(std::string_view key);
std::string duplicate_field_message(std::string_view key);
// "unknown variant `x`, expected one of `a`, `b`, `c`" (and the shorter forms).
std::string unknown_variant_message(std::string_view found, const std::string_view* names, std::size_t count);

// Shortest round-trip spelling of a finite double, always with a fraction
// or an exponent ("1.0", "1e300", "0.001").
std::string format_double(double d);

}  // namespace ostrel::json
