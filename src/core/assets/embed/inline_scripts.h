#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::assets::embed {

// The exact text between the opening and closing tag of every script element
// of `html` that has content, in document order. Comments are skipped.
std::vector<std::string> inline_scripts(std::string_view html);

}  // namespace ostrel::assets::embed
