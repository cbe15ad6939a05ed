#pragma once

#include <string_view>

namespace ostrel::assets {

// The Content-Type of an embedded file, by its extension.
std::string_view mime_type_for(std::string_view key);

}  // namespace ostrel::assets
