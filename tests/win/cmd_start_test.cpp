// Escaping of links for cmd's start command.

#include <gtest/gtest.h>

#include <string>

#include "app/links/cmd_start.h"

namespace ostrel::links {
namespace {

TEST(CmdStartEscaping, EscapesWhatCmdWouldInterpret) {
  struct Case {
    std::string url;
    std::string escaped;
  };
  const Case cases[] = {
      {"https://example.com/path", "https://example.com/path"},
      {"https://example.com/?a=1&b=2", "https://example.com/?a=1^&b=2"},
      {"https://example.com/?q=a^b", "https://example.com/?q=a^^b"},
      {"https://example.com/%PATH%", "https://example.com/%%cd:~,%PATH%%cd:~,%"},
      {"https://example.com/a%20b", "https://example.com/a%%cd:~,%20b"},
      {"https://example.com/\"&calc", "https://example.com/%%cd:~,%22^&calc"},
      {"https://example.com/a b", "https://example.com/a%%cd:~,%20b"},
      {"https://example.com/a\tb\r\n", "https://example.com/a%%cd:~,%09b%%cd:~,%0D%%cd:~,%0A"},
      {"https://example.com/|<>()!", "https://example.com/^|^<^>^(^)^!"},
      {"https://example.com/?x=1;y=2,z", "https://example.com/?x=1;y=2,z"},
      {"https://example.com/ünï", "https://example.com/ünï"},
      {"http://localhost:8080/#top", "http://localhost:8080/#top"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_url_for_cmd(c.url), c.escaped) << c.url;
}

// What reaches start once cmd has expanded "%cd:~,%" to nothing and taken
// the carets off: the URL itself, with only what would split or quote it
// percent-encoded, and no character left that cmd acts on.
TEST(CmdStartEscaping, CmdGivesTheUrlBack) {
  const std::string urls[] = {
      "https://example.com/?a=1&b=2|more>out<in",
      "https://example.com/%USERNAME%%%^^!x!",
      "https://example.com/(a)&&(b)||c",
      "https://example.com/^",
      "https://example.com/%",
  };
  const std::string empty_piece = "%cd:~,%";
  for (const std::string& url : urls) {
    std::string escaped = escape_url_for_cmd(url);
    std::string expanded;
    for (size_t i = 0; i < escaped.size(); ++i) {
      expanded += escaped[i];
      if (escaped[i] != '%') continue;
      // Every "%" is followed by the empty piece, which takes the next "%".
      ASSERT_EQ(escaped.compare(i + 1, empty_piece.size(), empty_piece), 0) << url;
      i += empty_piece.size();
    }
    std::string unescaped;
    for (size_t i = 0; i < expanded.size(); ++i) {
      if (expanded[i] == '^') {
        ASSERT_LT(i + 1, expanded.size()) << "a trailing caret would join the next line: " << url;
        ++i;
      } else {
        EXPECT_EQ(std::string("&|<>()!\"^ ").find(expanded[i]), std::string::npos) << url;
      }
      unescaped += expanded[i];
    }
    EXPECT_EQ(unescaped, url);
  }
}

TEST(CmdStartEscaping, CommandLineGivesStartAnEmptyTitle) {
  EXPECT_EQ(cmd_start_command_line("https://example.com/?a=1&b=2"),
            "cmd /C start \"\" https://example.com/?a=1^&b=2");
}

}  // namespace
}  // namespace ostrel::links
