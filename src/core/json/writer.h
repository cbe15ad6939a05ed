#pragma once
// JSON writer appending to a byte buffer, compact or pretty. It places commas,
// line feeds and indentation itself; callers only open, name and close.
// Not thread-safe; one writer per buffer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"

namespace ostrel::json {

// Appends `text` as a JSON string: only the quotation mark, the backslash and
// characters below U+0020 are escaped (\b \t \n \f \r, else \u00xx lower case).
void append_json_string(std::string& out, std::string_view text);

class JsonWriter {
 public:
  // Compact: no white space anywhere.
  explicit JsonWriter(std::string& out);
  // Pretty: one element or member per line, `indent` repeated per depth,
  // ": " after keys, "[]"/"{}" for empty containers, no final line feed.
  JsonWriter(std::string& out, std::string_view indent);

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // A member's key; the next value written is its value.
  void key(std::string_view name);

  void string(std::string_view text);
  void boolean(bool b);
  void null();
  void number(std::uint64_t n);
  void number(std::int64_t n);
  void number(double d);
  // A whole generic value, object members in the order the value holds them.
  void value(const JsonValue& v);

  bool pretty() const { return pretty_; }
  std::string& buffer() { return out_; }

 private:
  struct Frame {
    bool has_value = false;
  };
  void before_value();
  void newline_indent(std::size_t depth);

  std::string& out_;
  std::string indent_;
  bool pretty_ = false;
  bool after_key_ = false;
  std::vector<Frame> frames_;
};

}  // namespace ostrel::json
