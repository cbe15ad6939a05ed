// Windows argument quoting, checked against the documented splitting rules
// of CommandLineToArgvW and the C runtime.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/process/windows_command_line.h"

namespace ostrel::process {
namespace {

// The splitting rules for every argument after the program name:
// 2n backslashes before a quote give n backslashes and toggle quoting;
// 2n+1 give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> split_arguments(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return args;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';  // "" inside quotes is a literal quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    args.push_back(arg);
  }
}

TEST(WindowsArgumentQuoting, WritesTheExpectedText) {
  struct Case {
    std::string arg;
    std::string quoted;
  };
  const Case cases[] = {
      {"config", "config"},
      {"", "\"\""},
      {"Jane Doe", "\"Jane Doe\""},
      {"C:\\keys\\id_rsa", "C:\\keys\\id_rsa"},  // backslashes alone need nothing
      {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},  // a\"b: the backslash doubled, the quote escaped
      {"tab\there", "\"tab\there\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"^includeif\\..*\\.path$", "^includeif\\..*\\.path$"},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_windows_argument(c.arg), c.quoted) << c.arg;
}

TEST(WindowsArgumentQuoting, EveryArgumentSplitsBackUnchanged) {
  const std::vector<std::string> args = {
      "",        " ",      "\"",         "\\",         "\\\\\"",     "a b\\",      "a\\\\b c",
      "\"\"",    "x\"y z", "trailing\\\\", "\\\\server\\share", "C:\\a b\\c\\", "%PATH%&echo", "ünï côdé",
      "a\tb\\\t", "-c",    "user.name",  "end\\\"",
  };
  Result<std::string> line = windows_command_line("git", args);
  ASSERT_TRUE(line.ok()) << line.error();
  std::string rest = line.value().substr(std::string("git ").size());
  EXPECT_EQ(split_arguments(rest), args);
}

TEST(WindowsCommandLine, JoinsProgramAndArguments) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {"git", {"config", "--global", "user.name", "Jane Doe"}, "git config --global user.name \"Jane Doe\""},
      {"ssh", {}, "ssh"},
      {"C:\\Program Files\\Git\\cmd\\git.exe", {"--version"}, "\"C:\\Program Files\\Git\\cmd\\git.exe\" --version"},
  };
  for (const Case& c : cases) {
    Result<std::string> line = windows_command_line(c.program, c.args);
    ASSERT_TRUE(line.ok()) << line.error();
    EXPECT_EQ(line.value(), c.line);
  }
}

TEST(WindowsCommandLine, RefusesWhatCannotBeWritten) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"", {}, "The program name is empty"},
      {"g\"it", {}, "The program name holds a double quote"},
      {std::string("git\0x", 5), {}, "The program name holds a NUL byte"},
      // A NUL would end the command line there and drop what follows.
      {"git", {"config", std::string("user.name\0--global", 18)}, "An argument holds a NUL byte"},
  };
  for (const Case& c : cases) {
    Result<std::string> line = windows_command_line(c.program, c.args);
    ASSERT_FALSE(line.ok());
    EXPECT_EQ(line.error(), c.message);
  }
}

}  // namespace
}  // namespace ostrel::process
