// The shortcut parser: any text gives a key or a message, never both, and a
// parsed key always has a code.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/rules/accelerator.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = ostrel::rules::parse_accelerator(text);
  if (parsed.ok()) {
    FUZZ_CHECK(!parsed.value().code.empty());
    FUZZ_CHECK((parsed.value().modifiers & ~0xFu) == 0);
  } else {
    FUZZ_CHECK(!parsed.error().empty());
  }
  return 0;
}
