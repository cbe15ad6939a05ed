#pragma once
// Helpers for tests that run the real git inside a TempHome.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/git/folder_rules.h"
#include "core/model/profile.h"
#include "core/process/process_runner.h"
#include "support/temp_home.h"

namespace ostrel::testing {

// Writes a file, creating its missing parent folders.
void make_file(const std::filesystem::path& path, const std::string& content = "key");

// Where the real git is, found once, before any stand-in is put in PATH.
std::string real_git_path();

// Runs the real git with the given arguments (no shell) and returns its
// standard output; *exit_code receives its exit status.
std::string git(const std::vector<std::string>& args, int* exit_code = nullptr);

// `git config --global --list` as sorted lines "key=value".
std::vector<std::string> global_config_lines();

// The e-mail address a new repository at `repo` sees (created when missing).
std::string repo_email(const std::filesystem::path& repo);

// A profile with only its id, name and e-mail address.
model::Profile profile(std::string id, std::string name, std::string email);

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

// A runner that starts nothing: it logs each command line as GitStandIn
// does, with "read " or "write " in front, and answers success, except that
// run number `fail_at` (counted from 0) fails to start with `start_error`,
// as when the system cannot start one more process.
class RecordingRunner final : public process::ProcessRunner {
 public:
  explicit RecordingRunner(size_t fail_at = SIZE_MAX, std::string start_error = "Resource temporarily unavailable");
  process::RunResult run(const process::ProcessRequest& request) override;
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  size_t fail_at_;
  std::string start_error_;
  std::vector<std::string> calls_;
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
