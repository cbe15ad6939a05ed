#pragma once
// Windows command lines. A Windows program receives one text and splits it
// itself; nearly every program does so by the rules of CommandLineToArgvW
// (and the C runtime), which these functions invert, so each argument
// arrives exactly as given. Plain text work, built and tested everywhere.

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace ostrel::process {

// One argument as the argument-splitting rules read it back unchanged:
// returned as is when it needs no quotes, otherwise wrapped in double quotes
// with backslashes doubled where they precede a quote (inner or closing) and
// each inner quote written as \".
std::string quote_windows_argument(std::string_view arg);

// The program name followed by every argument, separated by single spaces.
// The program name follows its own rule (quotes, no escapes), so it may not
// hold a double quote. No part may hold a NUL byte, which would cut the
// command line short. Failures name the refused part.
Result<std::string> windows_command_line(std::string_view program, const std::vector<std::string>& args);

}  // namespace ostrel::process
