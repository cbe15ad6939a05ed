// The profile list readers: the text path ("profiles.json") and the two value
// paths (import files, command arguments). A list the text path accepts must
// survive its own pretty writing, and both value paths must read the same
// list from the same document.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/writer.h"
#include "core/model/profile.h"
#include "fuzz_check.h"

namespace {

std::string pretty(const std::vector<ostrel::model::Profile>& profiles) {
  std::string out;
  ostrel::json::JsonWriter writer(out, "  ");
  ostrel::model::serialize_profiles_pretty(writer, profiles);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto from_text = ostrel::model::parse_profiles_json(text);
  if (from_text.ok()) {
    auto again = ostrel::model::parse_profiles_json(pretty(from_text.value()));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.value() == from_text.value());
    auto compact = ostrel::model::parse_profiles_json(ostrel::model::profiles_to_json(from_text.value()));
    FUZZ_CHECK(compact.ok());
    FUZZ_CHECK(compact.value() == from_text.value());
  } else {
    FUZZ_CHECK(!from_text.error().empty());
  }

  ostrel::json::JsonValue value = ostrel::json::JsonValue::parse(text, nullptr, false);
  if (value.is_discarded()) return 0;
  ostrel::json::JsonValue copy = value;
  auto taken = ostrel::model::profiles_from_value(std::move(copy));
  if (value.is_array()) {
    auto kept = ostrel::model::profiles_from_value_ref(value.get_ref<const ostrel::json::JsonArray&>());
    FUZZ_CHECK(kept.ok() == taken.ok());
    if (kept.ok()) {
      FUZZ_CHECK(kept.value() == taken.value());
    } else {
      FUZZ_CHECK(kept.error() == taken.error());
    }
  }
  // Without repeated keys the text and the value readings agree.
  if (from_text.ok()) {
    FUZZ_CHECK(taken.ok());
    FUZZ_CHECK(taken.value() == from_text.value());
  }
  return 0;
}
