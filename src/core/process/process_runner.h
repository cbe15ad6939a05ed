#pragma once
// Runs external programs (git, ssh, the link opener) without a shell.
//
// Thread-safety: every function here may be called from several threads at
// once; each run owns its pipes and child and shares nothing.

#include <string>
#include <vector>

#include "core/base/result.h"

namespace ostrel::process {

enum class RunMode {
  // Child gets /dev/null (Windows: NUL) as standard input; standard output and standard
  // error are captured separately and returned.
  kRead,
  // Child inherits the application's standard streams; nothing is captured.
  kWrite,
};

struct ProcessRequest {
  std::string program;            // looked up on PATH unless it holds a folder
  std::vector<std::string> args;  // arguments after the program name, passed one by one
  RunMode mode = RunMode::kRead;
  std::string working_folder;     // empty: the application's own
};

// What a child that started did.
struct ProcessExit {
  // Exit status; 128 + signal number when it was killed.
  int exit_code = -1;
  std::string out;  // captured standard output (kRead only)
  std::string err;  // captured standard error (kRead only)
};

// A child's exit, or the operating system's text when it did not start.
using RunResult = Result<ProcessExit>;

// Started and exited with status 0.
inline bool succeeded(const RunResult& run) { return run.ok() && run.value().exit_code == 0; }

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Blocks until the child has exited; never throws.
  virtual RunResult run(const ProcessRequest& request) = 0;
};

// The runner backed by the operating system (posix_spawnp on Linux,
// CreateProcessW without a console window on Windows).
ProcessRunner& system_process_runner();

// Shorthand for system_process_runner().run({program, args, mode}).
RunResult run_process(const std::string& program, const std::vector<std::string>& args, RunMode mode);

}  // namespace ostrel::process
