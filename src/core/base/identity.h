#pragma once
// The application's identifier: it names the data folder, the single-instance
// service and the start-at-login entry, so every module takes it from here.

#include <string_view>

namespace ostrel {

inline constexpr std::string_view kAppIdentifier = "com.tandrevik.ostrel";

}  // namespace ostrel
