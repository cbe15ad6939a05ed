// The activation input reader ("profile" argument of update_profile): the
// variant that takes the value over and the one that leaves it with its
// owner must agree.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/model/update_profile_input.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ostrel::json::JsonValue value = ostrel::json::JsonValue::parse(text, nullptr, false);
  if (value.is_discarded()) return 0;
  auto kept = ostrel::model::update_profile_input_from_value_ref(value);
  auto taken = ostrel::model::update_profile_input_from_value(ostrel::json::JsonValue(value));
  FUZZ_CHECK(kept.ok() == taken.ok());
  if (kept.ok()) {
    FUZZ_CHECK(kept.value() == taken.value());
  } else {
    FUZZ_CHECK(!kept.error().empty());
    FUZZ_CHECK(kept.error() == taken.error());
  }
  return 0;
}
