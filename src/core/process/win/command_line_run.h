#pragma once
// Runs a ready-made Windows command line, for programs such as cmd that do
// not split their command line by the usual rules. Windows only.

#include <string>

#include "core/base/result.h"
#include "core/process/process_runner.h"

namespace ostrel::process {

// The first token names the program, found by the system's program search.
// Same capture rules and window flag as system_process_runner().
RunResult run_command_line(const std::string& command_line, RunMode mode);

// Starts the command line and returns at once; the child is not waited for.
// A failure gives the system's error text.
Status start_detached(const std::string& command_line);

}  // namespace ostrel::process
