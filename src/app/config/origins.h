#pragma once
// The shell serves the page from kAppOrigin through a custom URI scheme; the
// page may reach the native side at kIpcOrigin. The one place these names are
// written: the shell (scheme registration, navigation and caller checks) and
// the content security policy both take them from here.

#include <string_view>

namespace ostrel::config {

inline constexpr std::string_view kAppScheme = "ostrel";
inline constexpr std::string_view kAppOrigin = "ostrel://localhost";
// The address the window opens; "/" serves the entry document.
inline constexpr std::string_view kAppStartUrl = "ostrel://localhost/";
inline constexpr std::string_view kIpcScheme = "ostrel-ipc";
inline constexpr std::string_view kIpcOrigin = "ostrel-ipc://localhost";

// True for a URL of the application's own pages: scheme kAppScheme, host
// "localhost", no user, no port (so "ostrel://localhost.example/" is not ours).
bool is_app_page_url(std::string_view url);

}  // namespace ostrel::config
