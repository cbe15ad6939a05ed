// The settings readers: "settings.json" as text and the "settings" command
// argument as a value. Accepted settings must survive their own writings.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/model/app_settings.h"
#include "fuzz_check.h"

// Reads the fuzz bytes in two independent passes. The first takes them as settings text and reads
// each accepted result back from its pretty and compact writings, expecting equal settings. The
// second parses the same bytes as generic JSON and gives an object or array to a pair of readers,
// one working on a reference and one on a copy, which must agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto from_text = ostrel::model::parse_app_settings_json(text);
  if (from_text.ok()) {
    auto pretty = ostrel::model::parse_app_settings_json(ostrel::model::app_settings_to_pretty_json(from_text.value()));
    FUZZ_CHECK(pretty.ok());
    FUZZ_CHECK(pretty.value() == from_text.value());
    auto compact = ostrel::model::parse_app_settings_json(ostrel::model::app_settings_to_json(from_text.value()));
    FUZZ_CHECK(compact.ok());
    FUZZ_CHECK(compact.value() == from_text.value());
  } else {
    FUZZ_CHECK(!from_text.error().empty());
  }

  // With exceptions off, malformed text comes back as a discarded value, so bad input ends the run
  // quietly.
  ostrel::json::JsonValue value = ostrel::json::JsonValue::parse(text, nullptr, false);
  if (value.is_discarded()) return 0;
  // A scalar such as 42 takes neither branch and gets no comparison.
  if (value.is_object()) {
    const auto& object = value.get_ref<const ostrel::json::JsonObject&>();
    auto kept = ostrel::model::app_settings_from_value_ref_object(object);
    auto taken = ostrel::model::app_settings_from_value_object(ostrel::json::JsonObject(object));
    FUZZ_CHECK(kept.ok() == taken.ok());
    if (kept.ok()) {
      FUZZ_CHECK(kept.value() == taken.value());
    } else {
      // Refusals must match in their text too, not only in the fact of failing.
      FUZZ_CHECK(kept.error() == taken.error());
    }
  } else if (value.is_array()) {
    const auto& array = value.get_ref<const ostrel::json::JsonArray&>();
    auto kept = ostrel::model::app_settings_from_value_ref_array(array);
    auto taken = ostrel::model::app_settings_from_value_array(ostrel::json::JsonArray(array));
    FUZZ_CHECK(kept.ok() == taken.ok());
    if (kept.ok()) {
      FUZZ_CHECK(kept.value() == taken.value());
    } else {
      FUZZ_CHECK(kept.error() == taken.error());
    }
  }
  return 0;
}
