#pragma once
// Typed member values read from JSON text, shared by the record readers.
// Each returns false with the reader holding the message.

#include <optional>
#include <string>
#include <vector>

#include "core/json/reader.h"

namespace ostrel::model::text_fields {

// A JSON string; anything else fails with expectation "a string".
bool read_string(json::JsonReader& r, std::string& out);
// The literal true or false; anything else fails with expectation "a boolean".
bool read_bool(json::JsonReader& r, bool& out);
// null gives absent; otherwise as above.
bool read_optional_string(json::JsonReader& r, std::optional<std::string>& out);
bool read_optional_bool(json::JsonReader& r, std::optional<bool>& out);
// null gives absent; an array of strings, else expectation "a sequence".
bool read_optional_string_list(json::JsonReader& r, std::optional<std::vector<std::string>>& out);

}  // namespace ostrel::model::text_fields
