#pragma once
// Full Unicode case mapping with the root locale, so results never depend on
// the user's language settings (no Turkish dotless i surprises).

#include <string>
#include <string_view>

namespace ostrel::text {

// Full lower-casing ("İ" becomes "i̇", "Σ" becomes "σ"). Malformed UTF-8 is
// replaced by U+FFFD first.
std::string to_lower(std::string_view text);

// Full upper-casing ("ß" becomes "SS").
std::string to_upper(std::string_view text);

}  // namespace ostrel::text
