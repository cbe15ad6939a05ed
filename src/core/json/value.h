#pragma once
// The generic JSON value. nlohmann's default object is a std::map, so members
// keep the byte order of their keys; a key is held once.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/base/result.h"

namespace ostrel::json {

using JsonValue = nlohmann::json;
using JsonArray = JsonValue::array_t;
using JsonObject = JsonValue::object_t;

// Reads a whole JSON text into a generic value with the text reader's rules
// and messages (nesting limit 128, position suffix); a repeated key keeps its
// last value; only white space may follow the value.
Result<JsonValue> parse_json_value(std::string_view text);

// The description of a value inside type messages: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe_value(const JsonValue& value);

// Compact text: no white space at all.
std::string json_value_to_compact(const JsonValue& value);
// Pretty text with a two-space unit; object members in key order as held.
std::string json_value_to_pretty(const JsonValue& value);

}  // namespace ostrel::json
