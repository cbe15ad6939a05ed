/*
 * Builds git's argument lists and hands them to a process runner through one helper, marked as a
 * read or a write. The wrappers return the raw run result, so callers can tell a git that could
 * not start from one that exited with an error; git_config_unset_global makes that distinction
 * itself. The two global listings also run from the drive's root, so the current repository cannot
 * sway conditional includes.
 */
#include "core/git/git_command.h"

#include <filesystem>
#include <system_error>

#include "core/text/native_path.h"

namespace ostrel::git {
namespace {

constexpr char kGit[] = "git";

process::RunResult run_git(process::ProcessRunner& runner, std::initializer_list<std::string_view> args, process::RunMode mode,
                           std::string working_folder = {}) {
  return runner.run({kGit, std::vector<std::string>(args.begin(), args.end()), mode, std::move(working_folder)});
}

// The root of the working folder's drive: inside no repository, so no
// "gitdir" condition holds and a reading sees what Git uses by default.
std::string folder_outside_repositories() {
  std::error_code ec;
  // Just the root is kept: "C:\work\app" gives "C:\". An unreadable or rootless current folder
  // falls back to "/".
  std::filesystem::path here = std::filesystem::current_path(ec);
  if (ec || here.root_path().empty()) return "/";
  return text::native_path_text(here.root_path());
}

}  // namespace

// write_global_config recognises a start failure by this prefix, so the wording must change in
// both places.
std::string git_start_failure(const process::RunResult& run) { return "Failed to run git: " + run.error(); }

process::RunResult git_list_global(process::ProcessRunner& runner) {
  // git does not follow includes by default when --global names the file, so the listing has to
  // ask for them.
  return run_git(runner, {"config", "--global", "--includes", "--list", "--null"}, process::RunMode::kRead,
                 folder_outside_repositories());
}

process::RunResult git_list_global_origins(process::ProcessRunner& runner) {
  return run_git(runner, {"config", "--global", "--includes", "--show-origin", "--null", "--list"}, process::RunMode::kRead,
                 folder_outside_repositories());
}

process::RunResult git_set_global(process::ProcessRunner& runner, std::string_view key, std::string_view value) {
  return run_git(runner, {"config", "--global", key, value}, process::RunMode::kWrite);
}

process::RunResult git_unset_global(process::ProcessRunner& runner, std::string_view key) {
  return run_git(runner, {"config", "--global", "--unset-all", key}, process::RunMode::kWrite);
}

process::RunResult git_set_in_file(process::ProcessRunner& runner, std::string_view path, std::string_view key, std::string_view value) {
  return run_git(runner, {"config", "--file", path, key, value}, process::RunMode::kWrite);
}

process::RunResult git_list_file(process::ProcessRunner& runner, std::string_view path) {
  // Without --includes git lists just the file's own entries, which is what a draft is checked
  // against.
  return run_git(runner, {"config", "--file", path, "--null", "--list"}, process::RunMode::kRead);
}

Status git_config_unset_global(std::string_view key, process::ProcessRunner& runner) {
  process::RunResult run = git_unset_global(runner, key);
  if (!run) return failure(git_start_failure(run));
  if (run.value().exit_code == 0 || run.value().exit_code == 5) return {};
  return failure("git config --unset " + std::string(key) + " failed");
}

}  // namespace ostrel::git
