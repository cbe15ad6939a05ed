#pragma once
// The file `git config --global` reads and writes, found as git finds it,
// and its replacement under git's own lock of it.
//
// Thread-safety: no shared state; callers serialise replacements (the
// global configuration writer does).

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.h"

namespace ostrel::git {

struct GlobalConfigFile {
  std::string named;             // the path as git names it in a listing's origins
  std::filesystem::path target;  // the file written: a link is followed to what it leads to, as git does
};

// $GIT_CONFIG_GLOBAL; else "~/.gitconfig", unless only git's XDG file
// ($XDG_CONFIG_HOME/git/config, or ~/.config/git/config) can be read.
Result<GlobalConfigFile> global_config_file();

// The file's bytes; none when there is no file; a failure when it cannot be read.
Result<std::optional<std::string>> read_config_bytes(const std::filesystem::path& file);

enum class Replaced {
  kDone,
  kChanged,  // the file no longer holds what the change was worked out from
  kBusy,     // another writer holds the lock
};

// Takes "<target>.lock" as git does (created exclusively; another git
// config waits or fails meanwhile), and when the target still holds
// `expected` (none: no file), writes `bytes` there with the target's mode,
// flushes it and renames it over the target. The lock is held only for
// this. While it is held, `owner_note` names this process, so that a lock
// left by a kill can be told from another writer's. Fails with the system's
// text; the target is then as it was.
Result<Replaced> replace_under_git_lock(const std::filesystem::path& target, const std::optional<std::string>& expected,
                                        const std::string& bytes, const std::filesystem::path& owner_note);

// Removes "<target>.lock" when `owner_note` says this application took it
// in a process that has ended since: git never removes a lock it finds, so
// the user's own `git config` would stay locked out for good.
void remove_abandoned_lock(const std::filesystem::path& target, const std::filesystem::path& owner_note);

}  // namespace ostrel::git
