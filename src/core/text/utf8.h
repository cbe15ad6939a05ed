#pragma once
// UTF-8 helpers. Texts are byte strings holding UTF-8; malformed input never
// crashes these functions, it is treated as described per function.

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::text {

// True when the bytes form well-formed UTF-8 (no overlongs, no surrogates).
bool is_valid_utf8(std::string_view text);

// The code points of the text; every malformed sequence becomes U+FFFD.
std::vector<char32_t> decode_utf8(std::string_view text);

// The text with every malformed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace ostrel::text
