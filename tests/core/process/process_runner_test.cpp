/*
 * Runs real child programs to pin how arguments, streams, descriptors, exit codes, PATH and the
 * working folder are handled. A reading run captures both output streams and gives the child an
 * empty input; a writing run lets the child use the application's own streams and captures
 * nothing. A result that is not ok means the program never started and holds the system's error
 * text, whereas a started program yields an exit code even when it is nonzero. The tests rely on
 * Unix tools and on the Linux /proc folder.
 */
#include "core/process/process_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_home.h"

namespace ostrel::process {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// A part is stored when its NUL arrives, so empty parts are kept and text after the last NUL is
// dropped: "a\0\0b" gives "a" and "".
std::vector<std::string> split_nul(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (c == '\0') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return parts;
}

// Why a run did not succeed, for a failed assertion.
std::string why(const RunResult& r) {
  // An ok result may still hold a nonzero exit code, so that case shows the code and the child's
  // error output.
  return r.ok() ? "exit " + std::to_string(r.value().exit_code) + ": " + r.value().err : r.error();
}

TEST(ProcessRunner, ArgumentsArriveUnchangedWithoutAShell) {
  const std::vector<std::string> args = {
      "two words", "'single'", "\"double\"", "$(touch /tmp/ostrel-pwned)", "`id`", "", "*", "a;b|c&d", "line\nfeed",
      "$HOME", "back\\slash", "-x"};
  // printf itself turns the backslash and zero into a NUL, and it reuses its format until the
  // arguments run out, so each argument comes back followed by one NUL. No argument can contain a
  // NUL, which makes the split unambiguous.
  std::vector<std::string> argv = {"%s\\0"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult r = run_process("printf", argv, RunMode::kRead);
  ASSERT_TRUE(succeeded(r)) << why(r);
  EXPECT_EQ(split_nul(r.value().out), args);
}

TEST(ProcessRunner, CapturesLargeOutputOnBothStreamsWithoutDeadlock) {
  // Each script fills one pipe completely before touching the other, which
  // hangs a reader that drains one stream at a time.
  struct Case {
    const char* name;
    const char* script;
  };
  // Millions of bytes go far beyond the default capacity of a Linux pipe, 65536 bytes, so the
  // child cannot finish unless its output is drained while it runs.
  const Case cases[] = {
      {"stderr first", "head -c 3000000 /dev/zero | tr '\\0' e >&2; head -c 2000000 /dev/zero | tr '\\0' o"},
      {"stdout first", "head -c 2000000 /dev/zero | tr '\\0' o; head -c 3000000 /dev/zero | tr '\\0' e >&2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = run_process("sh", {"-c", c.script}, RunMode::kRead);
    ASSERT_TRUE(succeeded(r)) << why(r);
    EXPECT_EQ(r.value().out, std::string(2000000, 'o'));
    EXPECT_EQ(r.value().err, std::string(3000000, 'e'));
  }
}

// readlink names what descriptor 0 points to, and wc then confirms that reading it gives end of
// file at once.
TEST(ProcessRunner, ReadingRunGetsEmptyStandardInput) {
  RunResult r = run_process("sh", {"-c", "readlink /proc/self/fd/0; wc -c"}, RunMode::kRead);
  ASSERT_TRUE(succeeded(r)) << why(r);
  EXPECT_EQ(r.value().out, "/dev/null\n0\n");
}

// Runs a writing run with the application's standard output sent to a file
// and returns what the child printed there.
std::string stdout_of_writing_run(const std::string& program, const std::vector<std::string>& args, RunResult* result) {
  TempDir dir;
  std::string path = (dir.path() / "stdout").string();
  // Text still buffered in the test program must go out before descriptor 1 is switched, or it
  // could end up in the file.
  fflush(stdout);
  // Keeps the real standard output reachable so it can be put back after the run. `file` is opened
  // close-on-exec, but its duplicate on descriptor 1 does not carry that flag, so the child can
  // inherit it.
  int saved = ::dup(STDOUT_FILENO);
  int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(file, STDOUT_FILENO);
  *result = run_process(program, args, RunMode::kWrite);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(file);
  return testing::read_file(path);
}

TEST(ProcessRunner, NoDescriptorLeaksIntoTheChild) {
  // Descriptors opened the careless way (without close-on-exec), as another
  // part of the application might.
  int plain = ::open("/dev/null", O_RDONLY);
  int pipe_fds[2];
  ASSERT_GE(plain, 0);
  ASSERT_EQ(::pipe(pipe_fds), 0);

  // ls holds its own directory handle on the lowest free descriptor: 3 when
  // nothing else was inherited.
  const std::string expected = "0\n1\n2\n3\n";
  RunResult r = run_process("ls", {"/proc/self/fd"}, RunMode::kRead);
  ASSERT_TRUE(succeeded(r)) << why(r);
  EXPECT_EQ(r.value().out, expected);

  // Starts as a failure so that the check below passes only if the helper has stored a real
  // result.
  RunResult w = failure("not run");
  // During this run the helper's own saved descriptor is open as well, and it must not show up in
  // the listing either.
  EXPECT_EQ(stdout_of_writing_run("ls", {"/proc/self/fd"}, &w), expected);
  EXPECT_TRUE(succeeded(w)) << why(w);

  ::close(plain);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// Exit code 3 still counts as a completed run, so r.ok() holds. The text reaches the redirected
// stream, and both captured strings stay empty.
TEST(ProcessRunner, WritingRunInheritsStandardStreamsAndCapturesNothing) {
  RunResult r = failure("not run");
  EXPECT_EQ(stdout_of_writing_run("sh", {"-c", "printf 'to the app'; exit 3"}, &r), "to the app");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().exit_code, 3);
  EXPECT_EQ(r.value().out, "");
  EXPECT_EQ(r.value().err, "");
}

TEST(ProcessRunner, StartFailureCarriesTheSystemText) {
  TempDir bin;
  testing::write_file(bin.path() / "not-executable", "#!/bin/sh\n");
  // The temporary folder comes first, so the lookup meets the file that lacks execute permission.
  // That must be reported as a permission problem, not as a missing program.
  ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
  struct Case {
    const char* program;
    const char* text;
  };
  const Case cases[] = {
      {"ostrel-no-such-program", "No such file or directory"},
      {"not-executable", "Permission denied"},
  };
  for (const Case& c : cases) {
    for (RunMode mode : {RunMode::kRead, RunMode::kWrite}) {
      SCOPED_TRACE(c.program);
      RunResult r = run_process(c.program, {}, mode);
      EXPECT_FALSE(r.ok());
      // The error is the bare system text in both modes, with no program name added.
      EXPECT_EQ(r.error(), c.text);
      EXPECT_FALSE(succeeded(r));
    }
  }
}

TEST(ProcessRunner, ReportsExitCodesAndSignals) {
  struct Case {
    const char* script;
    int code;
  };
  // A child ended by a signal is reported as 128 plus the signal number, so SIGTERM gives 143.
  // `$$` makes the shell signal itself.
  const Case cases[] = {{"exit 0", 0}, {"exit 5", 5}, {"kill -TERM $$", 128 + 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run_process("sh", {"-c", c.script}, RunMode::kRead).value().exit_code, c.code);
    EXPECT_EQ(run_process("sh", {"-c", c.script}, RunMode::kWrite).value().exit_code, c.code);
  }
}

// The argument holds a space, so the output also shows that a script found through PATH receives
// it as a single argument.
TEST(ProcessRunner, FindsTheProgramOnPath) {
  TempDir bin;
  testing::write_script(bin.path(), "ostrel-probe", "#!/bin/sh\nprintf 'probe:%s' \"$1\"\n");
  ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
  RunResult r = run_process("ostrel-probe", {"x y"}, RunMode::kRead);
  ASSERT_TRUE(succeeded(r)) << why(r);
  EXPECT_EQ(r.value().out, "probe:x y");
}

TEST(ProcessRunner, RunsInTheGivenWorkingFolder) {
  TempDir dir;
  // Resolves symbolic links, so the path compares equal to the one pwd prints even if the
  // temporary folder is reached through a link.
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  for (RunMode mode : {RunMode::kRead, RunMode::kWrite}) {
    // The "sh" after the script fills $0 and makes the folder $1. Writing to a file lets one check
    // serve both modes, since a writing run captures nothing.
    RunResult r = system_process_runner().run({"sh", {"-c", "pwd > \"$1\"/pwd.txt", "sh", folder}, mode, folder});
    ASSERT_TRUE(succeeded(r)) << why(r);
    EXPECT_EQ(testing::read_file(dir.path() / "pwd.txt"), folder + "\n");
  }
  // An empty folder means the child starts in the application's current folder.
  RunResult ours = system_process_runner().run({"pwd", {}, RunMode::kRead, {}});
  ASSERT_TRUE(succeeded(ours)) << why(ours);
  EXPECT_EQ(ours.value().out, std::filesystem::current_path().string() + "\n");
  // A folder that does not exist makes the start fail, with the same system text as a missing
  // program.
  RunResult missing = system_process_runner().run({"pwd", {}, RunMode::kRead, folder + "/gone"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(ProcessRunner, ConcurrentRunsKeepTheirOwnOutput) {
  // A pipe end leaked into a sibling child would also keep a reader waiting
  // until that sibling exits; each thread must still see exactly its output.
  constexpr int kThreads = 8;
  constexpr int kRuns = 15;
  // Sized before the threads start, and each thread touches just its own element, so no lock is
  // needed. The elements are read after the joins.
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kRuns; ++i) {
        // The word is unique to thread and round, such as "t3-7", so output from another run
        // cannot pass for this one.
        std::string word = "t" + std::to_string(t) + "-" + std::to_string(i);
        RunResult r = run_process("sh", {"-c", "printf %s \"$1\"; printf %s \"$1\" >&2", "sh", word}, RunMode::kRead);
        if (!r.ok() || r.value().out != word || r.value().err != word || r.value().exit_code != 0) failures[t] += word + " ";
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
}

}  // namespace
}  // namespace ostrel::process
