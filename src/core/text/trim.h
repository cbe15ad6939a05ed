#pragma once
// Trimming by the Unicode White_Space property, the one white-space notion
// the field rules and stores share.

#include <string_view>

namespace ostrel::text {

// True for a code point with the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// The text without leading and trailing White_Space characters; nothing
// inside it is touched. The result views into the argument.
std::string_view trim(std::string_view text);

}  // namespace ostrel::text
