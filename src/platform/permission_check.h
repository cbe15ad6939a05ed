#pragma once
// Whether a page may call a shell operation, by the built-in permission table.

#include <string>

namespace ostrel::platform {

bool operation_permitted(const std::string& key, const std::string& window_label, const std::string& page_url);

}  // namespace ostrel::platform
