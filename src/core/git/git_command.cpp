#include "core/git/git_command.h"

#include <cctype>

namespace ostrel {
namespace {

constexpr char kGit[] = "git";

RunResult run_git(ProcessRunner& runner, std::initializer_list<std::string_view> args, RunMode mode) {
  return runner.run({kGit, std::vector<std::string>(args.begin(), args.end()), mode});
}

}  // namespace

std::string git_start_failure(const RunResult& run) { return "Failed to run git: " + run.error(); }

RunResult git_list_global(ProcessRunner& runner) {
  return run_git(runner, {"config", "--global", "--list", "--null"}, RunMode::kRead);
}

RunResult git_set_global(ProcessRunner& runner, std::string_view key, std::string_view value) {
  return run_git(runner, {"config", "--global", key, value}, RunMode::kWrite);
}

RunResult git_unset_global(ProcessRunner& runner, std::string_view key) {
  return run_git(runner, {"config", "--global", "--unset-all", key}, RunMode::kWrite);
}

RunResult git_set_in_file(ProcessRunner& runner, std::string_view path, std::string_view key, std::string_view value) {
  return run_git(runner, {"config", "--file", path, key, value}, RunMode::kWrite);
}

RunResult git_list_file(ProcessRunner& runner, std::string_view path) {
  return run_git(runner, {"config", "--file", path, "--null", "--list"}, RunMode::kRead);
}

RunResult git_list_folder_rules(ProcessRunner& runner, const std::set<std::string>& also_keys) {
  std::string pattern = "includeif\\..*\\.path";
  for (const std::string& key : also_keys) {
    pattern += "|";
    for (char c : key) {
      if (!std::isalnum(static_cast<unsigned char>(c))) pattern += '\\';
      pattern += c;
    }
  }
  if (!also_keys.empty()) pattern = "(" + pattern + ")";
  return run_git(runner, {"config", "--global", "--null", "--get-regexp", "^" + pattern + "$"}, RunMode::kRead);
}

RunResult git_remove_folder_rule(ProcessRunner& runner, std::string_view key, std::string_view value) {
  return run_git(runner, {"config", "--global", "--fixed-value", "--unset-all", key, value}, RunMode::kWrite);
}

RunResult git_add_folder_rule(ProcessRunner& runner, std::string_view key, std::string_view value) {
  return run_git(runner, {"config", "--global", "--add", key, value}, RunMode::kWrite);
}

RunResult git_merge_folder_rule_copies(ProcessRunner& runner, std::string_view key, std::string_view value) {
  return run_git(runner, {"config", "--global", "--fixed-value", "--replace-all", key, value, value}, RunMode::kWrite);
}

Status git_config_unset_global(std::string_view key, ProcessRunner& runner) {
  RunResult run = git_unset_global(runner, key);
  if (!run) return failure(git_start_failure(run));
  if (run.value().exit_code == 0 || run.value().exit_code == 5) return {};
  return failure("git config --unset " + std::string(key) + " failed");
}

}  // namespace ostrel
