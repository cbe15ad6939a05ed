#pragma once
// Where the web view may go: only our own pages load in it; web and e-mail
// links the user follows go to the desktop's handler for them (the browser,
// the mail program); everything else is refused.

#include <string_view>

namespace ostrel::platform {

enum class NavigationVerdict { kLoad, kOpenOutside, kRefuse };

// True for "ostrel://localhost" itself and anything under it.
bool is_own_page(std::string_view uri);

// `user_initiated`: a link click or a request for a new window.
NavigationVerdict judge_navigation(std::string_view uri, bool user_initiated);

}  // namespace ostrel::platform
