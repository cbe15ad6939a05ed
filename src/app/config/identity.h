#pragma once
// Who the application is: the window title, the page's version query, the
// data folder and the start-at-login entry all take these.

#include <string_view>

namespace ostrel {

inline constexpr std::string_view kProductName = "Ostrel";
inline constexpr std::string_view kAppVersion = "1.1.1";
inline constexpr std::string_view kAppIdentifier = "com.tandrevik.ostrel";

}  // namespace ostrel
