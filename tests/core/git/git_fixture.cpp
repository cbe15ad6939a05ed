#include "git_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "core/process/process_runner.h"

namespace ostrel::testing {

std::string real_git_path() {
  // The static keeps the first answer for the whole process, so the first call has to come while
  // PATH still leads to the real git.
  static const std::string path = [] {
    std::string found = shell_output("command -v git");
    while (!found.empty() && found.back() == '\n') found.pop_back();
    return found;
  }();
  return path;
}

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

void make_file(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  write_file(path, content);
}

std::string git(const std::vector<std::string>& args, int* exit_code) {
  process::RunResult run = process::run_process(real_git_path(), args, process::RunMode::kRead);
  // -1 means that git could not be started, which no exit status of a finished run can be confused
  // with.
  if (exit_code) *exit_code = run.ok() ? run.value().exit_code : -1;
  return run.ok() ? run.value().out : std::string();
}

std::vector<std::string> global_config_lines() {
  std::vector<std::string> lines = lines_of(git({"config", "--global", "--list"}));
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string repo_email(const std::filesystem::path& repo) {
  std::filesystem::create_directories(repo);
  git({"init", "-q", repo.string()});
  // Asking from inside the repository lets conditional includes on its folder take part in the
  // answer.
  std::string email = git({"-C", repo.string(), "config", "user.email"});
  if (!email.empty() && email.back() == '\n') email.pop_back();
  return email;
}

model::Profile profile(std::string id, std::string name, std::string email) {
  model::Profile p;
  p.id = std::move(id);
  p.name = std::move(name);
  p.email = std::move(email);
  return p;
}

GitStandIn::GitStandIn(const std::string& fail_key, int fail_code) {
  // The script must call git by this absolute path: a plain "git" would find the script itself
  // again and never end.
  std::string real = real_git_path();
  std::string log = (dir_.path() / "calls.log").string();
  // Logging comes before the refusal check, so refused runs are in the log too. A run with config
  // and --list adds the line "[config][--list]".
  std::string body = "#!/bin/sh\n"
                     "for a in \"$@\"; do printf '[%s]' \"$a\" >> '" + log + "'; done\n"
                     "echo >> '" + log + "'\n";
  if (!fail_key.empty()) {
    body += "for a in \"$@\"; do\n"
            "  if [ \"$a\" = '" + fail_key + "' ]; then echo 'error: refused by test' >&2; exit " +
            std::to_string(fail_code) + "; fi\n"
            "done\n";
  }
  body += "exec '" + real + "' \"$@\"\n";
  write_script(dir_.path(), "git", body);
  // The former PATH stays behind the new folder, so other programs are still found; its text is
  // copied into the new value before the variable changes.
  const char* old = std::getenv("PATH");
  path_ = std::make_unique<ScopedEnv>("PATH", dir_.path().string() + ":" + (old ? old : "/usr/bin:/bin"));
}

std::vector<std::string> GitStandIn::calls() const {
  std::filesystem::path log = dir_.path() / "calls.log";
  // The log exists only after the first run, so no file means no calls.
  if (!std::filesystem::exists(log)) return {};
  return lines_of(read_file(log));
}

void GitStandIn::clear_calls() const { std::filesystem::remove(dir_.path() / "calls.log"); }

RecordingRunner::RecordingRunner(size_t fail_at, std::string start_error)
    : fail_at_(fail_at), start_error_(std::move(start_error)) {}

process::RunResult RecordingRunner::run(const process::ProcessRequest& request) {
  std::string line = request.mode == process::RunMode::kRead ? "read " : "write ";
  line += request.program + " ";
  for (const std::string& arg : request.args) line += "[" + arg + "]";
  // The size before the push is this run's number: with fail_at 1, the first run sees 0 and
  // succeeds, the second sees 1 and fails. The failed run is recorded as well.
  const bool starts = calls_.size() != fail_at_;
  calls_.push_back(std::move(line));
  if (!starts) return failure(start_error_);
  return process::ProcessExit{0, "", ""};
}

NoGitOnPath::NoGitOnPath() {
  real_git_path();  // found before PATH loses it
  path_ = std::make_unique<ScopedEnv>("PATH", dir_.path().string());
}

}  // namespace ostrel::testing
