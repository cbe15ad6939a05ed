#include "core/git/git_command.h"

#include <cctype>

namespace ostrel {
namespace {

constexpr char kGit[] = "git";

RunResult run_git(std::initializer_list<std::string_view> args, RunMode mode) {
  std::vector<std::string> argv(args.begin(), args.end());
  return run_process(kGit, argv, mode);
}

}  // namespace

std::string git_start_failure(const RunResult& run) { return "Failed to run git: " + run.error(); }

RunResult git_list_global() { return run_git({"config", "--global", "--list", "--null"}, RunMode::kRead); }

RunResult git_set_global(std::string_view key, std::string_view value) {
  return run_git({"config", "--global", key, value}, RunMode::kWrite);
}

RunResult git_unset_global(std::string_view key) {
  return run_git({"config", "--global", "--unset-all", key}, RunMode::kWrite);
}

RunResult git_set_in_file(std::string_view path, std::string_view key, std::string_view value) {
  return run_git({"config", "--file", path, key, value}, RunMode::kWrite);
}

RunResult git_list_file(std::string_view path) {
  return run_git({"config", "--file", path, "--null", "--list"}, RunMode::kRead);
}

RunResult git_list_folder_rules(const std::set<std::string>& also_keys) {
  std::string pattern = "includeif\\..*\\.path";
  for (const std::string& key : also_keys) {
    pattern += "|";
    for (char c : key) {
      if (!std::isalnum(static_cast<unsigned char>(c))) pattern += '\\';
      pattern += c;
    }
  }
  if (!also_keys.empty()) pattern = "(" + pattern + ")";
  return run_git({"config", "--global", "--null", "--get-regexp", "^" + pattern + "$"}, RunMode::kRead);
}

RunResult git_remove_folder_rule(std::string_view key, std::string_view value) {
  return run_git({"config", "--global", "--fixed-value", "--unset-all", key, value}, RunMode::kWrite);
}

RunResult git_add_folder_rule(std::string_view key, std::string_view value) {
  return run_git({"config", "--global", "--add", key, value}, RunMode::kWrite);
}

RunResult git_merge_folder_rule_copies(std::string_view key, std::string_view value) {
  return run_git({"config", "--global", "--fixed-value", "--replace-all", key, value, value}, RunMode::kWrite);
}

Status git_config_unset_global(std::string_view key) {
  RunResult run = git_unset_global(key);
  if (!run) return failure(git_start_failure(run));
  if (run.value().exit_code == 0 || run.value().exit_code == 5) return {};
  return failure("git config --unset " + std::string(key) + " failed");
}

}  // namespace ostrel
