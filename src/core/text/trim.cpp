#include "core/text/trim.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <climits>

namespace ostrel::text {

bool is_unicode_white_space(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

std::string_view trim(std::string_view text) {
  // White space code points are at most three bytes long, so stepping over
  // them from either end only ever looks at the last few bytes.
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end) {
    int32_t i = 0;
    int32_t length = static_cast<int32_t>(std::min<size_t>(end - begin, 4));
    UChar32 c;
    U8_NEXT(s + begin, i, length, c);
    if (c < 0 || !is_unicode_white_space(static_cast<char32_t>(c))) break;
    begin += static_cast<size_t>(i);
  }
  while (end > begin) {
    size_t window = std::min<size_t>(end - begin, 4);
    const uint8_t* w = s + end - window;
    int32_t i = static_cast<int32_t>(window);
    UChar32 c;
    U8_PREV(w, 0, i, c);
    if (c < 0 || !is_unicode_white_space(static_cast<char32_t>(c))) break;
    end -= window - static_cast<size_t>(i);
  }
  return text.substr(begin, end - begin);
}

}  // namespace ostrel::text
