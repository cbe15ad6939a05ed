/*
 * Builds the wording of JSON reading failures and the spelling of floating-point numbers. The
 * describe functions turn a found value into a phrase, and the message functions join such a
 * phrase or name with what was expected: describe_signed(-5) can become "invalid type: integer
 * `-5`, expected a string". The reader appends position_suffix last. Nothing here keeps state
 * between calls.
 */
#include "core/json/messages.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ostrel::json {

std::string_view json_syntax_text(JsonSyntax code) {
  switch (code) {
    case JsonSyntax::eof_value: return "EOF while parsing a value";
    case JsonSyntax::eof_object: return "EOF while parsing an object";
    case JsonSyntax::eof_list: return "EOF while parsing a list";
    case JsonSyntax::eof_string: return "EOF while parsing a string";
    case JsonSyntax::expected_colon: return "expected `:`";
    case JsonSyntax::expected_list_comma_or_end: return "expected `,` or `]`";
    case JsonSyntax::expected_object_comma_or_end: return "expected `,` or `}`";
    case JsonSyntax::expected_ident: return "expected ident";
    case JsonSyntax::expected_value: return "expected value";
    case JsonSyntax::expected_double_quote: return "expected `\"`";
    case JsonSyntax::key_must_be_string: return "key must be a string";
    case JsonSyntax::trailing_comma: return "trailing comma";
    case JsonSyntax::trailing_characters: return "trailing characters";
    case JsonSyntax::recursion_limit: return "recursion limit exceeded";
    case JsonSyntax::invalid_escape: return "invalid escape";
    case JsonSyntax::invalid_number: return "invalid number";
    case JsonSyntax::number_out_of_range: return "number out of range";
    case JsonSyntax::invalid_unicode_code_point: return "invalid unicode code point";
    case JsonSyntax::control_character: return "control character (\\u0000-\\u001F) found while parsing a string";
    case JsonSyntax::lone_leading_surrogate: return "lone leading surrogate in hex escape";
    case JsonSyntax::unexpected_end_of_hex_escape: return "unexpected end of hex escape";
  }
  // Reached only by a value that is no enumerator. With no default in the switch, compilers can
  // warn when a new enumerator lacks its text.
  return "invalid JSON";
}

std::string position_suffix(std::size_t line, std::size_t column) {
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string describe_string(std::string_view text) {
  std::string out = "string \"";
  // The opening takes 8 characters and the closing mark one; escapes may still make the string
  // grow.
  out.reserve(text.size() + 10);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string describe_unsigned(std::uint64_t n) { return "integer `" + std::to_string(n) + "`"; }
std::string describe_signed(std::int64_t n) { return "integer `" + std::to_string(n) + "`"; }
std::string describe_float(double d) { return "floating point `" + format_double(d) + "`"; }
std::string describe_bool(bool b) { return b ? "boolean `true`" : "boolean `false`"; }

std::string invalid_type_message(std::string_view found, std::string_view expected) {
  std::string out = "invalid type: ";
  out += found;
  out += ", expected ";
  out += expected;
  return out;
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
  std::string out = "invalid value: ";
  out += found;
  out += ", expected ";
  out += expected;
  return out;
}

std::string invalid_length_message(std::size_t count, std::string_view expected) {
  std::string out = "invalid length " + std::to_string(count) + ", expected ";
  out += expected;
  return out;
}

std::string missing_field_message(std::string_view key) {
  std::string out = "missing field `";
  out += key;
  out += '`';
  return out;
}

std::string duplicate_field_message(std::string_view key) {
  std::string out = "duplicate field `";
  out += key;
  out += '`';
  return out;
}

// names must hold at least count entries; with a count of 0 it is not read.
std::string unknown_variant_message(std::string_view found, const std::string_view* names, std::size_t count) {
  std::string out = "unknown variant `";
  out += found;
  out += "`, ";
  if (count == 0) {
    out += "there are no variants";
    return out;
  }
  if (count == 1) {
    out += "expected `";
    out += names[0];
    out += '`';
    return out;
  }
  if (count == 2) {
    out += "expected `";
    out += names[0];
    out += "` or `";
    out += names[1];
    out += '`';
    return out;
  }
  out += "expected one of ";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += '`';
    out += names[i];
    out += '`';
  }
  return out;
}

std::string format_double(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  std::string out;
  // signbit also catches negative zero, which d < 0 would miss, so -0.0 is spelled "-0.0". From
  // here on d is not negative.
  if (std::signbit(d)) {
    out += '-';
    d = -d;
  }
  if (d == 0) return out + "0.0";
  // Shortest digits and decimal exponent, then laid out like common JSON
  // serialisers do: plain for moderate magnitudes, "1.5e300" otherwise.
  char buf[64];
  // Without a precision argument to_chars gives the fewest digits that read back as the same
  // double. The scientific form always has an exponent, so the search for 'e' succeeds.
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos)) {
    if (c != '.') digits += c;
  }
  // atoi takes the plus sign and leading zero of an exponent such as "+03".
  int exp10 = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
  int length = static_cast<int>(digits.size());
  int kk = exp10 + 1;   // position of the decimal point after the first digit group
  // For 1234.5 the text is 1.2345e+03: digits 12345, length 5, exp10 3, kk 4 and k -1.
  int k = kk - length;  // exponent of the last digit
  // Whole numbers with up to 16 digits: 1e15 has kk 16 and k 15, so fifteen zeros follow the 1.
  // 1e16 has kk 17 and takes the exponent form.
  if (k >= 0 && kk <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    // The point falls inside the digits: a kk of 4 splits 12345 into 1234 and 5.
    out += digits.substr(0, static_cast<std::size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(kk));
  } else if (kk > -5 && kk <= 0) {
    // Small fractions: 0.00012 has digits 12 and kk -3, so three zeros follow the point. 0.00001
    // with kk -4 is the last power of ten spelled this way; the next gives "1e-6".
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
    // One digit stands before the point, so the exponent is kk - 1: 1.5e300 has kk 301. A single
    // digit gets no point, as in "1e300", and a positive exponent gets no plus sign.
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
  return out;
}

}  // namespace ostrel::json
