#pragma once
// Values an activation wrote to the global file that Git does not use,
// because a file the global configuration includes sets the key after it
// (a dotfiles layout keeping the identity in "~/.gitconfig.local").
//
// Thread-safety: no shared state; one reading run of git, which blocks.

#include <string>
#include <vector>

#include "core/git/config_entries.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// One "<key> is overridden by <file>" per written entry whose effective
// value differs (for an unset entry: that is set at all), in the order of
// `written`. A listing that cannot be read gives none.
std::vector<std::string> overridden_value_warnings(const std::vector<ConfigEntry>& written, process::ProcessRunner& runner);

}  // namespace ostrel::git
