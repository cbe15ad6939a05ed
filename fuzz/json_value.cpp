// The strict JSON reader into a generic value. A value it accepts must come
// back unchanged from its own compact and pretty writings.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json/value.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ostrel::Result<ostrel::json::JsonValue> value = ostrel::json::parse_json_value(text);
  if (!value.ok()) {
    FUZZ_CHECK(!value.error().empty());
    return 0;
  }
  ostrel::Result<ostrel::json::JsonValue> compact = ostrel::json::parse_json_value(ostrel::json::json_value_to_compact(value.value()));
  FUZZ_CHECK(compact.ok());
  FUZZ_CHECK(compact.value() == value.value());
  ostrel::Result<ostrel::json::JsonValue> pretty = ostrel::json::parse_json_value(ostrel::json::json_value_to_pretty(value.value()));
  FUZZ_CHECK(pretty.ok());
  FUZZ_CHECK(pretty.value() == value.value());
  return 0;
}
