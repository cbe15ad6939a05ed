// The folder normaliser: a normal form stays within the length limit, keeps
// no backslash or trailing slash, and is a fixed point unless dropping the
// slashes uncovered white space at its end ("/x / /" gives "/x / ").

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/rules/folder_path.h"
#include "core/text/trim.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto normal = ostrel::rules::normalize_folder_path(text);
  if (!normal.ok()) {
    FUZZ_CHECK(!normal.error().empty());
    return 0;
  }
  const std::string& form = normal.value();
  FUZZ_CHECK(!form.empty());
  FUZZ_CHECK(form.size() <= 1024);
  FUZZ_CHECK(form.find('\\') == std::string::npos);
  FUZZ_CHECK(form.back() != '/');
  if (ostrel::text::trim(form) != form) return 0;
  auto again = ostrel::rules::normalize_folder_path(form);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again.value() == form);
  return 0;
}
