/*
 * Reads JSON text in one forward pass and turns a fault into a message with line and column.
 * peek_nonspace shows the next byte, and the matching read method then consumes the value.
 * read_value builds a tree, while skip_value only checks the syntax. Containers are walked in a
 * fixed order: enter, a loop over next_element or next_key with colon, then leave and end_array or
 * end_object. The methods share the cursor index_, and a false result means that the error is
 * recorded and the caller must stop.
 */
#include "core/json/reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ostrel::json {

namespace {

// Takes an int so that the -1 from peek_nonspace can be passed in; it counts as no digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no hex digit, which read_hex4 turns into a failure.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes a code point as one to four bytes: U+20AC becomes E2 82 AC. cp must be at most U+10FFFF
// and no surrogate; read_escape sees to both.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at s[0..n), or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are refused).
std::size_t utf8_sequence_length(const unsigned char* s, std::size_t n) {
  // n must be at least 1. ASCII bytes also give 0, so this is only for bytes from 0x80 up.
  unsigned char c = s[0];
  auto cont = [&](std::size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
  // C0 and C1 could only begin overlong forms, so the range starts at C2.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    // E0 followed by less than A0 would be overlong; ED followed by A0 or more would be a
    // surrogate.
    if (c == 0xE0 && s[1] < 0xA0) return 0;
    if (c == 0xED && s[1] >= 0xA0) return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    // F0 followed by less than 90 would be overlong; F4 90 80 80 would already be U+110000.
    if (c == 0xF0 && s[1] < 0x90) return 0;
    if (c == 0xF4 && s[1] >= 0x90) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

JsonReader::JsonReader(std::string_view text, int depth_limit) : text_(text), depth_limit_(depth_limit) {}

// Leaves index_ on the byte it returns, so a second call gives the same result. At the end of the
// text it gives -1.
int JsonReader::peek_nonspace() {
  const std::size_t n = text_.size();
  while (index_ < n) {
    // Read as unsigned, so that byte 0xFF gives 255 and not the -1 that means end of text.
    unsigned char c = static_cast<unsigned char>(text_[index_]);
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++index_;
    } else {
      return c;
    }
  }
  return -1;
}

bool JsonReader::fail_at(std::string message, std::size_t index) {
  // fail_peek passes index_ + 1, which at the end of the text lies beyond it.
  index = std::min(index, text_.size());
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  message += position_suffix(line, index - line_start);
  error_ = std::move(message);
  failed_ = true;
  return false;
}

// For faults in a byte already consumed: index_ is just past it, which makes the column count from
// 1.
bool JsonReader::fail_here(JsonSyntax code) { return fail_at(std::string(json_syntax_text(code)), index_); }

// For faults in a byte that was only peeked at. The added 1 gives the same counting, so a lone "x"
// is reported at column 1.
bool JsonReader::fail_peek(JsonSyntax code) { return fail_at(std::string(json_syntax_text(code)), index_ + 1); }

bool JsonReader::fail_custom(std::string message) { return fail_at(std::move(message), index_); }

// A closer that comes next is consumed first, so the reported position includes it.
bool JsonReader::fail_container(std::string message, char closer) {
  if (peek_nonspace() == static_cast<unsigned char>(closer)) eat();
  return fail_at(std::move(message), index_);
}

// Reads the unwanted value so that the message can quote it. A malformed scalar reports its own
// syntax fault instead. Arrays and objects are named but not read, so the position stays in front
// of their bracket.
bool JsonReader::fail_invalid_type(std::string_view expected) {
  std::string found;
  switch (peek_nonspace()) {
    case 'n':
      if (!read_null()) return false;
      found = "null";
      break;
    case 't':
    case 'f': {
      bool b = false;
      if (!read_bool(b)) return false;
      found = describe_bool(b);
      break;
    }
    case '-':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9': {
      Number n;
      if (!read_number(n)) return false;
      found = n.kind == Number::kUnsigned ? describe_unsigned(n.u)
              : n.kind == Number::kSigned ? describe_signed(n.i)
                                          : describe_float(n.d);
      break;
    }
    case '"': {
      std::string s;
      if (!read_string(s)) return false;
      found = describe_string(s);
      break;
    }
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default:
      return fail_peek(JsonSyntax::expected_value);
  }
  return fail_custom(invalid_type_message(found, expected));
}

// Matches the letters after the first one. A wrong byte is consumed before the failure, so "nux"
// is reported at column 3.
bool JsonReader::read_ident(std::string_view rest) {
  for (char expected : rest) {
    if (index_ >= text_.size()) return fail_here(JsonSyntax::eof_value);
    if (text_[index_++] != expected) return fail_here(JsonSyntax::expected_ident);
  }
  return true;
}

// The caller must have seen the 'n' through peek_nonspace; it is not checked again here.
bool JsonReader::read_null() {
  eat();
  return read_ident("ull");
}

// index_ must be on a 't' or an 'f', since anything but 't' is taken as the start of "false".
bool JsonReader::read_bool(bool& out) {
  if (text_[index_] == 't') {
    eat();
    out = true;
    return read_ident("rue");
  }
  eat();
  out = false;
  return read_ident("alse");
}

// Clearing first lets next_key reuse one key string for member after member.
bool JsonReader::read_string(std::string& out) {
  eat();  // the opening quotation mark
  out.clear();
  return read_string_body(out);
}

// Starts just after the opening quotation mark. Unescaped text is copied in runs: start marks the
// first byte not yet in out, and the run is appended when a quotation mark, an escape or a fault
// ends it.
bool JsonReader::read_string_body(std::string& out) {
  const std::size_t n = text_.size();
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text_.data());
  std::size_t start = index_;
  for (;;) {
    while (index_ < n) {
      unsigned char c = s[index_];
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++index_;
    }
    if (index_ >= n) {
      out.append(text_.data() + start, index_ - start);
      return fail_at(std::string(json_syntax_text(JsonSyntax::eof_string)), n);
    }
    unsigned char c = s[index_];
    if (c >= 0x80) {
      std::size_t len = utf8_sequence_length(s + index_, n - index_);
      if (len == 0) {
        // Steps over the bad byte so that the reported column is that byte's own.
        ++index_;
        return fail_here(JsonSyntax::invalid_unicode_code_point);
      }
      // A well-formed sequence just lengthens the current run; start stays put, and the bytes are
      // copied later.
      index_ += len;
      continue;
    }
    out.append(text_.data() + start, index_ - start);
    if (c == '"') {
      ++index_;
      return true;
    }
    if (c == '\\') {
      ++index_;
      if (!read_escape(out)) return false;
      // read_escape has already added the decoded character, so the next run begins after the
      // escape.
      start = index_;
      continue;
    }
    ++index_;
    return fail_here(JsonSyntax::control_character);
  }
}

bool JsonReader::read_hex4(std::uint16_t& out) {
  // index_ is never past the end here, so the unsigned subtraction cannot wrap.
  if (text_.size() - index_ < 4) {
    index_ = text_.size();
    return fail_here(JsonSyntax::eof_string);
  }
  unsigned value = 0;
  // A bad digit does not stop the loop, so the failure is reported after the fourth character
  // wherever the bad one was.
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    int h = hex_value(static_cast<unsigned char>(text_[index_ + static_cast<std::size_t>(i)]));
    if (h < 0) ok = false;
    value = value * 16 + static_cast<unsigned>(h < 0 ? 0 : h);
  }
  index_ += 4;
  if (!ok) return fail_here(JsonSyntax::invalid_escape);
  out = static_cast<std::uint16_t>(value);
  return true;
}

bool JsonReader::read_escape(std::string& out) {
  if (index_ >= text_.size()) return fail_here(JsonSyntax::eof_string);
  char c = text_[index_++];
  switch (c) {
    case '"': out += '"'; return true;
    case '\\': out += '\\'; return true;
    case '/': out += '/'; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'u': break;
    default: return fail_here(JsonSyntax::invalid_escape);
  }
  std::uint16_t first = 0;
  if (!read_hex4(first)) return false;
  // A trailing surrogate may not come first.
  if (first >= 0xDC00 && first <= 0xDFFF) return fail_here(JsonSyntax::lone_leading_surrogate);
  if (first < 0xD800 || first > 0xDBFF) {
    append_utf8(out, first);
    return true;
  }
  // A leading surrogate must be followed by an escaped trailing one.
  if (index_ >= text_.size()) return fail_here(JsonSyntax::eof_string);
  if (text_[index_++] != '\\') return fail_here(JsonSyntax::unexpected_end_of_hex_escape);
  if (index_ >= text_.size()) return fail_here(JsonSyntax::eof_string);
  if (text_[index_++] != 'u') return fail_here(JsonSyntax::unexpected_end_of_hex_escape);
  std::uint16_t second = 0;
  if (!read_hex4(second)) return false;
  if (second < 0xDC00 || second > 0xDFFF) return fail_here(JsonSyntax::lone_leading_surrogate);
  std::uint32_t cp = ((static_cast<std::uint32_t>(first - 0xD800) << 10) | (second - 0xDC00u)) + 0x10000;
  append_utf8(out, cp);
  return true;
}

// index_ must be on a '-' or a digit.
bool JsonReader::read_number(Number& out) {
  bool positive = true;
  if (text_[index_] == '-') {
    eat();
    positive = false;
  }
  return read_integer_part(positive, out);
}

bool JsonReader::read_integer_part(bool positive, Number& out) {
  // Goes back to the minus sign, so that read_float_tail can convert the number together with its
  // sign.
  const std::size_t start = positive ? index_ : index_ - 1;
  const std::size_t n = text_.size();
  if (index_ >= n) return fail_here(JsonSyntax::eof_value);
  char c = text_[index_++];
  std::uint64_t significand = 0;
  bool overflow = false;
  if (c == '0') {
    // JSON allows no leading zeros: "01" fails at column 2.
    if (index_ < n && is_digit(text_[index_])) return fail_peek(JsonSyntax::invalid_number);
  } else if (c >= '1' && c <= '9') {
    significand = static_cast<std::uint64_t>(c - '0');
    while (index_ < n && is_digit(text_[index_])) {
      std::uint64_t digit = static_cast<std::uint64_t>(text_[index_] - '0');
      // Checks before multiplying whether the next digit still fits 64 bits. For
      // 18446744073709551615 the last digit gives a limit of 1844674407370955161, equal to the
      // significand, so it passes; with a final 6 the limit is one lower and the number becomes a
      // float.
      if (significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        overflow = true;
        break;
      }
      significand = significand * 10 + digit;
      ++index_;
    }
  } else {
    return fail_here(JsonSyntax::invalid_number);
  }
  if (overflow || (index_ < n && (text_[index_] == '.' || text_[index_] == 'e' || text_[index_] == 'E'))) {
    return read_float_tail(positive, start, out);
  }
  if (positive) {
    out.kind = Number::kUnsigned;
    out.u = significand;
  } else if (significand == 0 || significand > (std::uint64_t{1} << 63)) {
    out.kind = Number::kFloat;
    out.d = -static_cast<double>(significand);
  } else {
    out.kind = Number::kSigned;
    // Negating in unsigned arithmetic lets 2^63 become the lowest int64 without signed overflow.
    out.i = static_cast<std::int64_t>(0 - significand);
  }
  return true;
}

// Only moves index_ over the rest of the number while checking its grammar; the value is then
// converted from the whole text since start, so digits read earlier are not lost.
bool JsonReader::read_float_tail(bool positive, std::size_t start, Number& out) {
  // After an integer overflow there are digits left to take before any point or exponent.
  const std::size_t n = text_.size();
  while (index_ < n && is_digit(text_[index_])) ++index_;
  if (index_ < n && text_[index_] == '.') {
    ++index_;
    std::size_t digits = 0;
    while (index_ < n && is_digit(text_[index_])) {
      ++index_;
      ++digits;
    }
    // A point needs a digit after it: "1." at the end of the text is an EOF fault, "1.x" an
    // invalid number.
    if (digits == 0) return fail_peek(index_ < n ? JsonSyntax::invalid_number : JsonSyntax::eof_value);
  }
  if (index_ < n && (text_[index_] == 'e' || text_[index_] == 'E')) {
    ++index_;
    if (index_ < n && (text_[index_] == '+' || text_[index_] == '-')) ++index_;
    if (index_ >= n) return fail_here(JsonSyntax::eof_value);
    if (!is_digit(text_[index_++])) return fail_here(JsonSyntax::invalid_number);
    while (index_ < n && is_digit(text_[index_])) ++index_;
  }
  const char* first = text_.data() + start;
  const char* last = text_.data() + index_;
  double value = 0;
  auto res = std::from_chars(first, last, value);
  if (res.ec == std::errc::result_out_of_range) {
    // Either too large or too small for a double: decide by the decimal
    // exponent of the first significant digit.
    std::string_view lexeme(first, static_cast<std::size_t>(last - first));
    std::size_t e = lexeme.find_first_of("eE");
    std::string_view mantissa = lexeme.substr(0, e);
    long long exp = 0;
    if (e != std::string_view::npos) {
      std::string_view ex = lexeme.substr(e + 1);
      bool neg = !ex.empty() && ex[0] == '-';
      if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
      for (char d : ex) {
        // The cap keeps a very long exponent from overflowing and is still far beyond the range of
        // a double.
        exp = std::min<long long>(exp * 10 + (d - '0'), 1'000'000'000LL);
      }
      if (neg) exp = -exp;
    }
    long long point = 0;  // digits before the decimal point, from the first significant one
    bool seen_point = false, seen_significant = false;
    for (char d : mantissa) {
      if (d == '-') continue;
      if (d == '.') {
        seen_point = true;
        continue;
      }
      if (!seen_significant && d == '0') {
        // Zeros between the point and the first significant digit count downwards: 0.00012 gives
        // point -3, while 123.4 gives 3.
        if (seen_point) --point;
        continue;
      }
      seen_significant = true;
      if (!seen_point) ++point;
    }
    // 1e400 has exp 400 and point 1, and the sum 401 means too large. 1e-400 gives -399, so it is
    // too small and becomes zero with its sign kept.
    if (seen_significant && exp + point > 0) return fail_here(JsonSyntax::number_out_of_range);
    value = positive ? 0.0 : -0.0;
  } else if (res.ec != std::errc() || std::isinf(value)) {
    return fail_here(JsonSyntax::number_out_of_range);
  }
  out.kind = Number::kFloat;
  out.d = value;
  return true;
}

// The caller must have seen the opening bracket. read_value and skip_value pass through here for
// each nested container, so the limit also bounds their recursion.
bool JsonReader::enter() {
  if (++depth_ > depth_limit_) return fail_peek(JsonSyntax::recursion_limit);
  eat();
  return true;
}

// The caller starts with first set to true and passes the same variable each time; it tells
// whether a comma is due. The closing bracket is left for end_array to consume.
bool JsonReader::next_element(bool& first, bool& more) {
  int c = peek_nonspace();
  if (c < 0) return fail_peek(JsonSyntax::eof_list);
  if (c == ']') {
    more = false;
    return true;
  }
  if (first) {
    first = false;
    more = true;
    return true;
  }
  if (c == ',') {
    eat();
    int next = peek_nonspace();
    // "[1,]" is refused here, at the bracket in column 4.
    if (next == ']') return fail_peek(JsonSyntax::trailing_comma);
    if (next < 0) return fail_peek(JsonSyntax::eof_value);
    more = true;
    return true;
  }
  return fail_peek(JsonSyntax::expected_list_comma_or_end);
}

// Works like next_element, but also reads the key; colon must be called before the value is read.
bool JsonReader::next_key(bool& first, bool& more, std::string& key) {
  int c = peek_nonspace();
  if (c == '}') {
    more = false;
    return true;
  }
  if (c == ',' && !first) {
    eat();
    c = peek_nonspace();
  } else if (c < 0) {
    return fail_peek(JsonSyntax::eof_object);
  } else if (first) {
    // A comma right after the opening brace comes here too and fails below, because a key must be
    // a string.
    first = false;
  } else {
    return fail_peek(JsonSyntax::expected_object_comma_or_end);
  }
  if (c == '"') {
    more = true;
    return read_string(key);
  }
  // Only a brace after a comma gets this far, since one without a comma has already returned.
  if (c == '}') return fail_peek(JsonSyntax::trailing_comma);
  if (c < 0) return fail_peek(JsonSyntax::eof_value);
  return fail_peek(JsonSyntax::key_must_be_string);
}

bool JsonReader::colon() {
  int c = peek_nonspace();
  if (c == ':') {
    eat();
    return true;
  }
  if (c < 0) return fail_peek(JsonSyntax::eof_object);
  return fail_peek(JsonSyntax::expected_colon);
}

// After a next_element loop the bracket is next. The other branches serve a caller that stops
// asking for elements earlier, and a comma then gives a different fault depending on whether the
// bracket follows it.
bool JsonReader::end_array() {
  int c = peek_nonspace();
  if (c == ']') {
    eat();
    return true;
  }
  if (c == ',') {
    eat();
    return fail_peek(peek_nonspace() == ']' ? JsonSyntax::trailing_comma : JsonSyntax::trailing_characters);
  }
  if (c < 0) return fail_peek(JsonSyntax::eof_list);
  return fail_peek(JsonSyntax::trailing_characters);
}

bool JsonReader::end_object() {
  int c = peek_nonspace();
  if (c == '}') {
    eat();
    return true;
  }
  // Unlike end_array, this does not look at what follows the comma.
  if (c == ',') return fail_peek(JsonSyntax::trailing_comma);
  if (c < 0) return fail_peek(JsonSyntax::eof_object);
  return fail_peek(JsonSyntax::trailing_characters);
}

// Checks syntax and depth as read_value does, so a fault inside an ignored value still fails the
// whole read.
bool JsonReader::skip_value() {
  int c = peek_nonspace();
  switch (c) {
    case -1:
      return fail_peek(JsonSyntax::eof_value);
    case 'n':
      return read_null();
    case 't':
    case 'f': {
      bool b = false;
      return read_bool(b);
    }
    case '"': {
      std::string scratch;
      return read_string(scratch);
    }
    case '[': {
      if (!enter()) return false;
      bool first = true, more = false;
      for (;;) {
        if (!next_element(first, more)) return false;
        if (!more) break;
        if (!skip_value()) return false;
      }
      leave();
      return end_array();
    }
    case '{': {
      if (!enter()) return false;
      bool first = true, more = false;
      std::string key;
      for (;;) {
        if (!next_key(first, more, key)) return false;
        if (!more) break;
        if (!colon() || !skip_value()) return false;
      }
      leave();
      return end_object();
    }
    default:
      if (c == '-' || is_digit(c)) {
        Number n;
        return read_number(n);
      }
      return fail_peek(JsonSyntax::expected_value);
  }
}

// On failure out may hold a half-built value, so it is to be used only after true.
bool JsonReader::read_value(JsonValue& out) {
  int c = peek_nonspace();
  switch (c) {
    case -1:
      return fail_peek(JsonSyntax::eof_value);
    case 'n':
      out = nullptr;
      return read_null();
    case 't':
    case 'f': {
      bool b = false;
      if (!read_bool(b)) return false;
      out = b;
      return true;
    }
    case '"': {
      out = std::string();
      // Decodes straight into the string held by out, so no second copy is needed.
      return read_string(out.get_ref<std::string&>());
    }
    case '[': {
      if (!enter()) return false;
      out = JsonValue::array();
      JsonArray& array = out.get_ref<JsonArray&>();
      bool first = true, more = false;
      for (;;) {
        if (!next_element(first, more)) return false;
        if (!more) break;
        array.emplace_back();
        // The new element is filled in place. The nested call adds nothing to this array, so the
        // reference stays valid.
        if (!read_value(array.back())) return false;
      }
      leave();
      return end_array();
    }
    case '{': {
      if (!enter()) return false;
      out = JsonValue::object();
      JsonObject& object = out.get_ref<JsonObject&>();
      bool first = true, more = false;
      std::string key;
      for (;;) {
        if (!next_key(first, more, key)) return false;
        if (!more) break;
        if (!colon()) return false;
        JsonValue member;
        if (!read_value(member)) return false;
        object.insert_or_assign(key, std::move(member));  // the last occurrence wins
      }
      leave();
      return end_object();
    }
    default:
      if (c == '-' || is_digit(c)) {
        Number n;
        if (!read_number(n)) return false;
        // The three kinds stay apart in the tree: 5 is stored unsigned, -5 signed and 5.0 as a
        // double.
        if (n.kind == Number::kUnsigned) {
          out = n.u;
        } else if (n.kind == Number::kSigned) {
          out = n.i;
        } else {
          out = n.d;
        }
        return true;
      }
      return fail_peek(JsonSyntax::expected_value);
  }
}

// To be called after the outermost value, or text behind it goes unnoticed: "1 2" fails here at
// column 3.
bool JsonReader::finish() {
  if (peek_nonspace() >= 0) return fail_peek(JsonSyntax::trailing_characters);
  return true;
}

}  // namespace ostrel::json
