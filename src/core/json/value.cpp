/*
 * Turns JSON text into generic values and back, and names a value's kind for type messages.
 * Parsing runs a JsonReader over the text, while both text forms drive a JsonWriter over a local
 * string and differ only in the indent it is given. No state is kept between calls.
 */
#include "core/json/value.h"

#include "core/json/messages.h"
#include "core/json/reader.h"
#include "core/json/writer.h"

namespace ostrel::json {

Result<JsonValue> parse_json_value(std::string_view text) {
  JsonReader reader(text);
  JsonValue value;
  // finish() runs only after read_value succeeds, so take_error hands over the message of the
  // first failure.
  if (!reader.read_value(value) || !reader.finish()) return failure(reader.take_error());
  return value;
}

std::string describe_value(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::null:
    case JsonValue::value_t::discarded:
      return "null";
    case JsonValue::value_t::boolean:
      return describe_bool(value.get<bool>());
    case JsonValue::value_t::number_unsigned:
      return describe_unsigned(value.get<std::uint64_t>());
    case JsonValue::value_t::number_integer:
      return describe_signed(value.get<std::int64_t>());
    case JsonValue::value_t::number_float:
      return describe_float(value.get<double>());
    case JsonValue::value_t::string:
      return describe_string(value.get_ref<const std::string&>());
    case JsonValue::value_t::array:
    // Binary counts as a sequence because JsonWriter::value writes its bytes as an array.
    case JsonValue::value_t::binary:
      return "sequence";
    case JsonValue::value_t::object:
      return "map";
  }
  return "null";
}

std::string json_value_to_compact(const JsonValue& value) {
  std::string out;
  JsonWriter writer(out);
  writer.value(value);
  return out;
}

std::string json_value_to_pretty(const JsonValue& value) {
  std::string out;
  JsonWriter writer(out, "  ");
  writer.value(value);
  return out;
}

}  // namespace ostrel::json
