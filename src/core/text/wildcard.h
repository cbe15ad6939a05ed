#pragma once
// "*" and "?" wildcards, every other character literal.

#include <string_view>

namespace ostrel::text {

// "*" matches any run of characters, "/" included, and "?" any one.
bool wildcard_match(std::string_view pattern, std::string_view text);

}  // namespace ostrel::text
