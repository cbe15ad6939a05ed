#pragma once
// What a profile's include file holds, and its replacement. Repositories
// under a bound folder read the file at any moment, so it is never deleted
// or written in place: git writes the entries into a draft beside it, whose
// bytes then replace the file the way every stored file is replaced (synced
// to disk, renamed over it, the folder synced).
//
// Thread-safety: callers serialise replacements of one file (the folder-rule
// sync holds the global configuration's write lock). Blocks while git runs.

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/git/config_entries.h"
#include "core/model/profile.h"
#include "core/process/process_runner.h"

namespace ostrel::git {

// The identity, then the activation entries with a value, in order. Of the
// unset ones only core.sshCommand stays, as plain "ssh", so that a globally
// active key does not leak in. A key file that is gone still gives its
// command, so that a push fails instead of going out with another key;
// fails with the SSH key's text when the path itself is refused.
Result<std::vector<ConfigEntry>> include_entries(const model::Profile& profile);

// Makes `file` hold exactly `entries`, in order. A file that still holds
// the bytes this process last wrote for the same entries is left as it is
// without running git; otherwise one reading run tells whether it does
// already. On failure the file is as it was and the text is
// "Failed to run git: ..." or
// "Could not write <key or file name> for \"<profile_name>\"".
Status replace_include_file(const std::filesystem::path& file, const std::vector<ConfigEntry>& entries,
                            std::string_view profile_name, process::ProcessRunner& runner = process::system_process_runner());

}  // namespace ostrel::git
