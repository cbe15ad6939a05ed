#pragma once
// Character tests used by the field rules. They look at the text as passed,
// without trimming.

#include <string_view>

namespace ostrel::rules {

// Any character other than A-Z, a-z, 0-9, "-", ".", "/", "_" (non-ASCII counts).
bool has_invalid_branch_char(std::string_view text);

// Any of TAB ! # $ & ( ) * ; < > ? [ ] { } |
bool has_shell_special_char(std::string_view text);

// Any code point 0-31 or 127-159.
bool has_control_char(std::string_view text);

}  // namespace ostrel::rules
