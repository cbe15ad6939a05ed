// The CreateProcessW runner with real children.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/links/cmd_start.h"
#include "core/process/process_runner.h"
#include "core/process/win/command_line_run.h"
#include "wine_support.h"

namespace ostrel {
namespace {

// Starts this same program, or cmd, through the process runner and compares the exit code and both
// streams with what the child is known to write. main() takes a first argument such as
// "--print-args" as the child's mode, so each request to self_path() begins with one. lines()
// turns the output of --print-args back into a list: it cuts at each newline, keeps empty pieces
// and drops text after the last newline, so "a\n\n" gives "a" and "".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

TEST(WindowsProcessRunner, ArgumentsArriveUnchanged) {
  // No value may hold a newline, since lines() splits there. Backslashes are special to
  // CommandLineToArgvW only before a quote: a\\"b needs them doubled, \\server\share does not.
  const std::vector<std::string> args = {
      "plain", "", "two words", "quote\"inside", "back\\slash", "trailing\\", "C:\\Program Files\\",
      "\\\\server\\share", "a\\\\\"b", "%PATH%&echo x", "ünïcödé 日本", "--global", "\t",
  };
  std::vector<std::string> request = {"--print-args"};
  request.insert(request.end(), args.begin(), args.end());
  process::RunResult r = process::run_process(wine::self_path(), request, process::RunMode::kRead);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().exit_code, 7);
  EXPECT_EQ(lines(r.value().out), args);
  // The child subtracts the program and the mode from its count: 15 - 2 = 13 here.
  EXPECT_EQ(r.value().err, std::to_string(args.size()) + "\n");
}

TEST(WindowsProcessRunner, ReadingRunsGetAnEmptyStandardInput) {
  process::RunResult r = process::run_process(wine::self_path(), {"--count-stdin"}, process::RunMode::kRead);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().exit_code, 0);
  // The child reads until ReadFile fails or gives 0 bytes, so an input left open and idle would
  // hang this test, not fail it.
  EXPECT_EQ(r.value().out, "0");
}

TEST(WindowsProcessRunner, BothStreamsAreDrainedTogether) {
  // Far beyond a pipe's buffer on both streams: reading one after the other
  // would leave the child blocked.
  process::RunResult r = process::run_process(wine::self_path(), {"--flood", "1048576"}, process::RunMode::kRead);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().exit_code, 0);
  // The child alternates blocks of 4096 bytes, 256 rounds for each stream; comparing whole strings
  // also catches lost or mixed bytes.
  EXPECT_EQ(r.value().out, std::string(1048576, 'x'));
  EXPECT_EQ(r.value().err, std::string(1048576, 'y'));
}

TEST(WindowsProcessRunner, RunsInTheGivenWorkingFolder) {
  wine::TempFolder dir;
  const std::string folder = from_wide(dir.path().wstring());
  process::RunResult r =
      process::system_process_runner().run({wine::self_path(), {"--print-folder"}, process::RunMode::kRead, folder});
  ASSERT_TRUE(r.ok()) << r.error();
  // Compares the folders themselves, because the child may spell the same path differently.
  EXPECT_TRUE(std::filesystem::equivalent(to_wide(r.value().out), dir.path())) << r.value().out;
  process::RunResult missing =
      process::system_process_runner().run({wine::self_path(), {"--print-folder"}, process::RunMode::kRead, folder + "\\gone"});
  // A missing folder must fail the start itself, not show up as an exit code.
  EXPECT_FALSE(missing.ok());
}

TEST(WindowsProcessRunner, WritingRunsOnlyWait) {
  process::RunResult r = process::run_process(wine::self_path(), {"--print-args", "x"}, process::RunMode::kWrite);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().exit_code, 7);
  // The child did write "x" and its count; a kWrite result carries neither.
  EXPECT_EQ(r.value().out, "");
  EXPECT_EQ(r.value().err, "");
}

TEST(WindowsProcessRunner, StartFailuresCarryTheSystemText) {
  for (process::RunMode mode : {process::RunMode::kRead, process::RunMode::kWrite}) {
    process::RunResult r = process::run_process("ostrel-no-such-program", {"x"}, mode);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error(), "");
  }
  // The length 3 keeps the NUL and the "b"; without it the string would end at "a".
  process::RunResult nul = process::run_process(wine::self_path(), {"--print-args", std::string("a\0b", 3)}, process::RunMode::kRead);
  EXPECT_EQ(nul.error(), "An argument holds a NUL byte");
}

TEST(WindowsProcessRunner, ExitCodesComeBack) {
  for (int code : {0, 1, 5, 255}) {
    process::RunResult r = process::run_process("cmd", {"/C", "exit " + std::to_string(code)}, process::RunMode::kRead);
    ASSERT_TRUE(r.ok()) << r.error();
    // A nonzero exit code is still an ok() result; only a failed start is an error.
    EXPECT_EQ(r.value().exit_code, code);
  }
}

// cmd itself: the escaped URL comes out of echo as one piece, with nothing
// expanded, redirected or run beside it.
TEST(WindowsCmdEscaping, CmdInterpretsNoCharacter) {
  struct Case {
    std::string url, echoed;
  };
  // Only the space and the double quote change, to %20 and %22. The rest must come back literally:
  // %PATH% unexpanded, and & | > without effect.
  const Case cases[] = {
      {"https://example.com/?a=1&b=2", "https://example.com/?a=1&b=2"},
      {"https://example.com/?q=%PATH%&echo INJECTED", "https://example.com/?q=%PATH%&echo%20INJECTED"},
      {"https://example.com/|find \"x\" >out.txt", "https://example.com/|find%20%22x%22%20>out.txt"},
      {"https://example.com/(a)^b!c", "https://example.com/(a)^b!c"},
      {"https://example.com/a%%b %USERNAME%%", "https://example.com/a%%b%20%USERNAME%%"},
  };
  for (const Case& c : cases) {
    process::RunResult r = process::run_command_line("cmd /C echo " + links::escape_url_for_cmd(c.url), process::RunMode::kRead);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().exit_code, 0) << c.url;
    EXPECT_EQ(r.value().out, c.echoed + "\r\n") << c.url;
  }
}

}  // namespace
}  // namespace ostrel
