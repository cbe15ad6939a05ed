#pragma once
// Every command line the engine runs through `git`, in one place. Arguments
// are passed one by one, so keys, values and paths reach git unchanged.
//
// Thread-safety: each call starts its own git process through the given
// runner; no shared state.

#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// "Failed to run git: " followed by the system's start error.
std::string git_start_failure(const process::RunResult& run);

// git config --global --includes --list --null (reading), run in a folder
// outside every repository: the values Git uses, included files followed.
process::RunResult git_list_global(process::ProcessRunner& runner);
// The same listing with --show-origin: each entry preceded by its file.
process::RunResult git_list_global_origins(process::ProcessRunner& runner);
// git config --global KEY VALUE (writing).
process::RunResult git_set_global(process::ProcessRunner& runner, std::string_view key, std::string_view value);
// git config --global --unset-all KEY (writing). Plain --unset also exits
// with 5 when the key has several values, and then removes none of them.
process::RunResult git_unset_global(process::ProcessRunner& runner, std::string_view key);
// git config --file PATH KEY VALUE (writing).
process::RunResult git_set_in_file(process::ProcessRunner& runner, std::string_view path, std::string_view key, std::string_view value);
// git config --file PATH --null --list (reading).
process::RunResult git_list_file(process::ProcessRunner& runner, std::string_view path);
// Unsets every value of a global key; a key that was not set (exit code 5)
// counts as done.
Status git_config_unset_global(std::string_view key, process::ProcessRunner& runner = process::system_process_runner());

}  // namespace ostrel::git
