#pragma once
// Helpers for tests that run the real git inside a TempHome.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace ostrel::testing {

// Writes a file, creating its missing parent folders.
void make_file(const std::filesystem::path& path, const std::string& content = "key");

// Runs the real git with the given arguments (no shell) and returns its
// standard output; *exit_code receives its exit status.
std::string git(const std::vector<std::string>& args, int* exit_code = nullptr);

// `git config --global --list` as sorted lines "key=value".
std::vector<std::string> global_config_lines();

// A folder put in front of PATH holding a stand-in `git`. The stand-in
// appends each command line to a log ("[arg][arg]...\n") and runs the real
// git, except that any run naming `fail_key` among its arguments prints an
// error and exits with `fail_code` instead.
class GitStandIn {
 public:
  explicit GitStandIn(const std::string& fail_key = "", int fail_code = 1);
  std::vector<std::string> calls() const;  // one line per run, in order
  void clear_calls() const;

 private:
  TempDir dir_;
  std::unique_ptr<ScopedEnv> path_;
};

// PATH holding only an empty folder, so that no git can be found.
class NoGitOnPath {
 public:
  NoGitOnPath();

 private:
  TempDir dir_;
  std::unique_ptr<ScopedEnv> path_;
};

}  // namespace ostrel::testing
