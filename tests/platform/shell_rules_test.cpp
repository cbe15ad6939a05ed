// Where the web view may go and which shell operations the page may run.
#include <gtest/gtest.h>

#include <map>

#include "platform/navigation_policy.h"
#include "platform/shell_operations.h"

namespace ostrel::platform {
namespace {

// Runs tables of cases against the rules that bound the page: where it may navigate, which colour
// texts are accepted and which shell operations it may call. For the operations, RecordingTarget
// takes the place of the real application and keeps a text for each listener, theme or background
// call. The tests can so compare both the outcome and what was carried out. Every case gets its
// own target, so recorded calls and listener ids start afresh.
TEST(Navigation, OnlyOurPagesLoadAndFollowedWebAndMailLinksOpenOutside) {
  using V = NavigationVerdict;
  struct Case {
    const char* uri;
    bool user;
    V verdict;
  };
  // The host must be exactly localhost, so a longer name, a port or a user part is refused. For
  // web and mail links the flag decides: the same https address opens outside with true and is
  // refused with false. Schemes match in any letter case, and file, javascript and data are
  // refused even with true.
  const Case cases[] = {
      {"ostrel://localhost/", false, V::kLoad},
      {"ostrel://localhost/index.html?x#y", false, V::kLoad},
      {"ostrel://localhost", false, V::kLoad},
      {"ostrel://localhost.example.org/", false, V::kRefuse},
      {"ostrel://localhost:8080/", false, V::kRefuse},
      {"ostrel://user@localhost/", false, V::kRefuse},
      {"https://github.com/", true, V::kOpenOutside},
      {"HTTP://example.org/", true, V::kOpenOutside},
      {"mailto:ada@example.org", true, V::kOpenOutside},
      {"MailTo:ada@example.org?subject=Hi", true, V::kOpenOutside},
      {"https://github.com/", false, V::kRefuse},  // a script redirect is not the user's choice
      {"mailto:ada@example.org", false, V::kRefuse},
      {"file:///etc/passwd", true, V::kRefuse},
      {"javascript:alert(1)", true, V::kRefuse},
      {"data:text/html,hi", true, V::kRefuse},
      {"about:blank", false, V::kRefuse},
      {"", false, V::kRefuse},
  };
  for (const Case& c : cases) EXPECT_EQ(judge_navigation(c.uri, c.user), c.verdict) << c.uri;
}

TEST(HexColor, SixOrEightDigitsAfterAHash) {
  // Six digits get full alpha, 0xFF; with eight the last pair is the alpha, so "#11223344" ends in
  // 0x44.
  EXPECT_EQ(parse_hex_color("#0e1117"), (config::Rgba{0x0E, 0x11, 0x17, 0xFF}));
  EXPECT_EQ(parse_hex_color("#EEF1F4"), (config::Rgba{0xEE, 0xF1, 0xF4, 0xFF}));
  EXPECT_EQ(parse_hex_color("#11223344"), (config::Rgba{0x11, 0x22, 0x33, 0x44}));
  // Covers a missing hash, five and seven digits, a letter beyond f and a trailing space.
  for (const char* bad : {"", "#", "0e1117", "#0e111", "#0e11177", "#0g1117", "red", "#0e1117 "}) {
    EXPECT_FALSE(parse_hex_color(bad).has_value()) << bad;
  }
}

class RecordingTarget final : public ShellOperationTarget {
 public:
  std::vector<std::string> calls;
  // Starts away from zero so that the 7 expected from the listen case can only match an id handed
  // on from add_listener, not a default.
  std::uint64_t next = 7;
  std::string app_version() override { return "1.1.1"; }
  std::uint64_t add_listener(const std::string& event) override {
    calls.push_back("listen:" + event);
    return next++;
  }
  void remove_listener(const std::string& event, std::uint64_t id) override {
    calls.push_back("unlisten:" + event + ":" + std::to_string(id));
  }
  bool set_window_theme(std::optional<config::WindowTheme> theme) override {
    // An absent theme gets a text of its own, so it cannot pass for light or dark.
    calls.push_back(!theme ? "theme:null" : *theme == config::WindowTheme::kDark ? "theme:dark" : "theme:light");
    return true;
  }
  bool set_window_background(config::Rgba c) override {
    // Records the channels in decimal and leaves alpha out: "#0e1117" becomes
    // "background:14,17,23".
    calls.push_back("background:" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    return true;
  }
};

// The origin that is granted; two of the refused cases change either its first or its second value
// and keep the other.
const CallOrigin kMain{"main", "ostrel://localhost/"};

TEST(ShellOperations, ThePageOperationsRunWhenGranted) {
  struct Case {
    const char* key;
    nlohmann::json args;
    nlohmann::json answer;
    const char* call;  // nullptr: none
  };
  // Empty braces make the arguments JSON null, not an empty object. An answer of nullptr is JSON
  // null too, for operations that return nothing.
  const Case cases[] = {
      {"plugin:app|version", {}, "1.1.1", nullptr},
      {"plugin:event|listen", {{"event", "tray-toast"}}, 7, "listen:tray-toast"},
      {"plugin:event|unlisten", {{"event", "tray-toast"}, {"eventId", 7}}, nullptr, "unlisten:tray-toast:7"},
      {"plugin:window|set_theme", {{"theme", "dark"}}, nullptr, "theme:dark"},
      {"plugin:window|set_theme", {{"theme", nullptr}}, nullptr, "theme:null"},
      {"plugin:window|set_background_color", {{"color", "#0e1117"}}, nullptr, "background:14,17,23"},
  };
  for (const Case& c : cases) {
    RecordingTarget target;
    OperationOutcome outcome = run_shell_operation(c.key, c.args, kMain, target);
    EXPECT_TRUE(outcome.ok()) << c.key << " " << (outcome.ok() ? "" : outcome.error());
    if (outcome.ok()) {
      EXPECT_EQ(outcome.value(), c.answer) << c.key;
    }
    // Compares the whole list, so an extra call fails the case as well as a missing one.
    EXPECT_EQ(target.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.key;
  }
}

TEST(ShellOperations, RefusedWithATextAndNothingRuns) {
  struct Case {
    const char* key;
    nlohmann::json args;
    CallOrigin origin;
  };
  const Case cases[] = {
      {"plugin:window|set_title", {{"title", "x"}}, kMain},             // no row
      {"plugin:global-shortcut|register_all", {}, kMain},               // no row, unlike register
      {"plugin:window|set_theme", {{"theme", "dark"}}, {"other", "ostrel://localhost/"}},
      {"plugin:window|set_theme", {{"theme", "dark"}}, {"main", "https://example.org/"}},
      {"plugin:window|set_theme", {{"theme", "blue"}}, kMain},          // bad value
      {"plugin:window|set_background_color", {{"color", "teal"}}, kMain},
      {"plugin:window|set_background_color", {}, kMain},
      {"plugin:event|listen", {{"event", 3}}, kMain},
      {"plugin:updater|check", {}, kMain},                              // no updater in this build
      {"plugin:window|title", {}, kMain},                               // granted but not offered
  };
  for (const Case& c : cases) {
    RecordingTarget target;
    OperationOutcome outcome = run_shell_operation(c.key, c.args, c.origin, target);
    EXPECT_FALSE(outcome.ok()) << c.key;
    if (!outcome.ok()) {
      EXPECT_FALSE(outcome.error().empty()) << c.key;
    }
    // An error alone is not enough: the refusal has to come before anything reaches the target.
    EXPECT_TRUE(target.calls.empty()) << c.key;
  }
}

}  // namespace
}  // namespace ostrel::platform
