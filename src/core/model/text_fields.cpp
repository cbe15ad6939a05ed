/*
 * Reads single typed values from JSON text by peeking at the first non-space character, which
 * decides between the reader's own parsing, an end-of-input error and a wrong-type error. The
 * optional forms take null first and hand anything else to the plain forms, which also report the
 * end of input.
 */
#include "core/model/text_fields.h"

namespace ostrel::model::text_fields {

bool read_string(json::JsonReader& r, std::string& out) {
  int c = r.peek_nonspace();
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  if (c == '"') return r.read_string(out);
  return r.fail_invalid_type("a string");
}

bool read_bool(json::JsonReader& r, bool& out) {
  int c = r.peek_nonspace();
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  if (c == 't' || c == 'f') return r.read_bool(out);
  return r.fail_invalid_type("a boolean");
}

bool read_optional_string(json::JsonReader& r, std::optional<std::string>& out) {
  // An 'n' only commits to null; read_null() decides whether the word is really there.
  if (r.peek_nonspace() == 'n') {
    out.reset();
    return r.read_null();
  }
  // The optional is filled before the read, so after a failure it holds a value that must not be
  // used.
  return read_string(r, out.emplace());
}

bool read_optional_bool(json::JsonReader& r, std::optional<bool>& out) {
  if (r.peek_nonspace() == 'n') {
    out.reset();
    return r.read_null();
  }
  return read_bool(r, out.emplace());
}

bool read_optional_string_list(json::JsonReader& r, std::optional<std::vector<std::string>>& out) {
  int c = r.peek_nonspace();
  if (c == 'n') {
    out.reset();
    return r.read_null();
  }
  // The end of input is tested before the bracket, or it would be reported as a wrong type.
  if (c < 0) return r.fail_peek(json::JsonSyntax::eof_value);
  if (c != '[') return r.fail_invalid_type("a sequence");
  if (!r.enter()) return false;
  std::vector<std::string>& list = out.emplace();
  bool first = true, more = false;
  for (;;) {
    if (!r.next_element(first, more)) return false;
    if (!more) break;
    // Elements must be strings: a null inside the list fails, although null in place of the list
    // is accepted.
    if (!read_string(r, list.emplace_back())) return false;
  }
  r.leave();
  return r.end_array();
}

}  // namespace ostrel::model::text_fields
