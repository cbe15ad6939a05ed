/*
 * Checks, decodes and repairs UTF-8 by stepping through it with ICU's U8_NEXT, which advances the
 * index and sets a negative code point for a malformed sequence. Repair runs the check first, so
 * well-formed text is simply copied.
 */
#include "core/text/utf8.h"

#include <unicode/utf8.h>

namespace ostrel::text {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
}

bool is_valid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  if (text.size() > static_cast<size_t>(INT32_MAX)) return false;
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::vector<char32_t> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is enough room for the result.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  // Larger texts are walked in windows so the int32 indices of ICU never overflow.
  size_t base = 0;
  while (base < text.size()) {
    int32_t length = static_cast<int32_t>(std::min<size_t>(text.size() - base, INT32_MAX / 2));
    int32_t i = 0;
    while (i < length) {
      UChar32 c;
      U8_NEXT(s + base, i, length, c);
      out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    base += static_cast<size_t>(length);
  }
  return out;
}

std::string to_valid_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  int32_t i = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // The index has already moved past the bad bytes, so the loop goes on after them: an "a", a
    // stray 0xFF and a "b" become "a", U+FFFD, "b", growing from three bytes to five.
    if (c < 0) {
      out += kReplacement;
    } else {
      out.append(text.data() + start, static_cast<size_t>(i - start));
    }
  }
  return out;
}

}  // namespace ostrel::text
