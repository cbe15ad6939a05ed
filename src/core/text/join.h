#pragma once
// The one way several messages become one text: " · " between them.

#include <string>
#include <vector>

namespace ostrel::text {

std::string join_messages(const std::vector<std::string>& messages);

}  // namespace ostrel::text
