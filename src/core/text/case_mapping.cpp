/*
 * Lower-cases and upper-cases UTF-8 text, with a byte loop for pure ASCII and ICU for everything
 * else. Both public functions share one helper that repairs the input, opens a case map and runs
 * the ICU function it is handed.
 */
#include "core/text/case_mapping.h"

#include <unicode/ucasemap.h>

#include <memory>

#include "core/text/utf8.h"

namespace ostrel::text {

namespace {

using MapFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

bool is_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Once the input is repaired, a failure in ICU gives back the repaired text with its case
// unchanged, not an error.
std::string map_case(std::string_view input, MapFn fn) {
  std::string text = to_valid_utf8(input);
  if (text.empty()) return text;
  UErrorCode status = U_ZERO_ERROR;
  // "" is the root locale: language-neutral mappings.
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                           &ucasemap_close);
  if (U_FAILURE(status)) return text;
  std::string out(text.size() + 16, '\0');
  // Mapping can lengthen text: upper-casing twenty "ΐ" turns 40 bytes into 120, more than the 56
  // offered. The first call then reports the size needed, and the second runs with exactly that.
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    int32_t n = fn(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                   static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(n), '\0');
      continue;
    }
    if (U_FAILURE(status)) return text;
    out.resize(static_cast<size_t>(n));
    return out;
  }
  return text;
}

}  // namespace

std::string to_lower(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  return map_case(text, &ucasemap_utf8ToLower);
}

std::string to_upper(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  return map_case(text, &ucasemap_utf8ToUpper);
}

}  // namespace ostrel::text
