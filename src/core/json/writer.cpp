/*
 * Builds JSON text by appending to a string the caller owns. Scalars, opening brackets and keys
 * first go through before_value, which looks at the innermost open frame to decide whether a comma
 * or line break is due. Opening a container pushes a frame and closing it pops one, so begin and
 * end calls must pair up. Inside an object, key() must come before each value.
 */
#include "core/json/writer.h"

#include <cmath>

#include "core/json/messages.h"

namespace ostrel::json {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters;
    // the cast lets UTF-8 through unchanged.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Unescaped bytes are copied in runs. For a"b the quote at i = 1 flushes "a", start becomes 2,
    // and the append after the loop adds "b".
    out.append(text.data() + start, i - start);
    start = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + start, text.size() - start);
  out += '"';
}

JsonWriter::JsonWriter(std::string& out) : out_(out) {}

// The indent is copied, but the buffer is held by reference and must outlive the writer.
JsonWriter::JsonWriter(std::string& out, std::string_view indent) : out_(out), indent_(indent), pretty_(true) {}

void JsonWriter::newline_indent(std::size_t depth) {
  out_ += '\n';
  for (std::size_t i = 0; i < depth; ++i) out_ += indent_;
}

void JsonWriter::before_value() {
  // key() has already placed the comma and indentation for this member, so its value follows
  // directly and only clears the flag.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (frames_.empty()) return;
  Frame& frame = frames_.back();
  if (frame.has_value) out_ += ',';
  frame.has_value = true;
  if (pretty_) newline_indent(frames_.size());
}

void JsonWriter::key(std::string_view name) {
  before_value();
  append_json_string(out_, name);
  out_ += ':';
  if (pretty_) out_ += ' ';
  after_key_ = true;
}

void JsonWriter::begin_object() {
  before_value();
  out_ += '{';
  frames_.push_back({});
}

void JsonWriter::end_object() {
  // The frame must be read before it is popped. Popping first then makes newline_indent use the
  // parent's depth, and an empty container skips the line break to give "{}".
  bool had = frames_.back().has_value;
  frames_.pop_back();
  if (pretty_ && had) newline_indent(frames_.size());
  out_ += '}';
}

void JsonWriter::begin_array() {
  before_value();
  out_ += '[';
  frames_.push_back({});
}

void JsonWriter::end_array() {
  bool had = frames_.back().has_value;
  frames_.pop_back();
  if (pretty_ && had) newline_indent(frames_.size());
  out_ += ']';
}

void JsonWriter::string(std::string_view text) {
  before_value();
  append_json_string(out_, text);
}

void JsonWriter::boolean(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

void JsonWriter::number(std::uint64_t n) {
  before_value();
  out_ += std::to_string(n);
}

void JsonWriter::number(std::int64_t n) {
  before_value();
  out_ += std::to_string(n);
}

void JsonWriter::number(double d) {
  before_value();
  // JSON has no spelling for NaN or infinity.
  out_ += std::isfinite(d) ? format_double(d) : "null";
}

void JsonWriter::value(const JsonValue& v) {
  switch (v.type()) {
    case JsonValue::value_t::null:
    case JsonValue::value_t::discarded:
      null();
      return;
    case JsonValue::value_t::boolean:
      boolean(v.get<bool>());
      return;
    case JsonValue::value_t::number_unsigned:
      // Unsigned values keep their own overload, since those above the int64 maximum would not fit
      // the signed one.
      number(v.get<std::uint64_t>());
      return;
    case JsonValue::value_t::number_integer:
      number(v.get<std::int64_t>());
      return;
    case JsonValue::value_t::number_float:
      number(v.get<double>());
      return;
    case JsonValue::value_t::string:
      string(v.get_ref<const std::string&>());
      return;
    case JsonValue::value_t::array:
      begin_array();
      for (const JsonValue& element : v.get_ref<const JsonArray&>()) value(element);
      end_array();
      return;
    case JsonValue::value_t::object:
      begin_object();
      for (const auto& [k, member] : v.get_ref<const JsonObject&>()) {
        key(k);
        value(member);
      }
      end_object();
      return;
    case JsonValue::value_t::binary:
      begin_array();
      // The cast picks one number() overload; a plain uint8_t would convert equally well to all
      // three and be ambiguous.
      for (std::uint8_t byte : v.get_binary()) number(static_cast<std::uint64_t>(byte));
      end_array();
      return;
  }
}

}  // namespace ostrel::json
