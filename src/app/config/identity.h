#pragma once
// Who the application is: the window title, the page's version query, the
// data folder and the start-at-login entry all take these.

#include <string_view>

#include "core/base/identity.h"

namespace ostrel::config {

inline constexpr std::string_view kProductName = "Ostrel";
// The project version of CMakeLists.txt.
inline constexpr std::string_view kAppVersion = OSTREL_VERSION;

}  // namespace ostrel::config
