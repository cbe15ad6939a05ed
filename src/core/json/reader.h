#pragma once
// Strict streaming JSON text reader. Record readers pull their values from it
// directly, so no generic value is built in between. On failure it holds one
// message text with the position suffix " at line L column C" (line from 1,
// column in bytes). Not thread-safe; one reader per text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/messages.h"
#include "core/json/value.h"

namespace ostrel::json {

class JsonReader {
 public:
  static constexpr int kDefaultDepthLimit = 128;

  explicit JsonReader(std::string_view text, int depth_limit = kDefaultDepthLimit);

  // --- cursor ---
  // Skips space, tab, line feed and carriage return; returns the next byte
  // (0..255) without consuming it, or -1 at the end of the text.
  int peek_nonspace();
  void eat() { ++index_; }
  std::size_t index() const { return index_; }

  // --- failures (all return false so callers can `return r.fail...`) ---
  // Syntax fault placed at the consumed position.
  bool fail_here(JsonSyntax code);
  // Syntax fault placed at the next byte.
  bool fail_peek(JsonSyntax code);
  // A record reader's message, placed at the consumed position (scalars).
  bool fail_custom(std::string message);
  // A record reader's message about a whole object or array: the closing
  // bracket `closer` is taken first when it is next, then placed.
  bool fail_container(std::string message, char closer);
  // The next value does not have the expected type: reads a scalar to
  // describe it ("sequence"/"map" without reading) and fails with the
  // type message; a byte that starts no value gives "expected value".
  bool fail_invalid_type(std::string_view expected);

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  std::string take_error() { return std::move(error_); }

  // --- tokens; the caller has peeked the first byte ---
  // At '"': reads and decodes a string into `out` (replaced).
  bool read_string(std::string& out);
  // At 'n', 't' or 'f': reads that literal.
  bool read_null();
  bool read_bool(bool& out);
  // Reads a number: unsigned, signed (negative) or floating point.
  struct Number {
    enum Kind { kUnsigned, kSigned, kFloat } kind = kUnsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double d = 0;
  };
  bool read_number(Number& out);

  // --- containers ---
  // At '[' or '{': counts one nesting level and takes the bracket.
  bool enter();
  void leave() { --depth_; }
  // Array elements: true in `more` when an element follows (the comma is
  // taken); false at ']' (not taken).
  bool next_element(bool& first, bool& more);
  // Object members: reads the next key into `key`; `more` false at '}'.
  bool next_key(bool& first, bool& more, std::string& key);
  // Takes the ':' after a key.
  bool colon();
  // After the last element/member a record wanted: requires the closing bracket.
  bool end_array();
  bool end_object();

  // --- whole values ---
  bool skip_value();
  bool read_value(JsonValue& out);
  // Only white space may follow.
  bool finish();

 private:
  bool fail_at(std::string message, std::size_t index);
  bool read_string_body(std::string& out);
  bool read_escape(std::string& out);
  bool read_hex4(std::uint16_t& out);
  bool read_ident(std::string_view rest);
  bool read_integer_part(bool positive, Number& out);
  bool read_float_tail(bool positive, std::size_t start, Number& out);

  std::string_view text_;
  std::size_t index_ = 0;
  int depth_ = 0;
  int depth_limit_;
  bool failed_ = false;
  std::string error_;
};

}  // namespace ostrel::json
