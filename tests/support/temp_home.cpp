/*
 * Gives tests throwaway folders and a private environment, with helpers for files, scripts and
 * shell commands. TempDir, TempHome and ScopedEnv make their change in the constructor and undo it
 * in the destructor, so the guard's lifetime bounds the change. Environment variables belong to
 * the whole process: guards over the same variable must end in reverse order of creation, and
 * other threads should not touch the environment while one begins or ends.
 */
#include "support/temp_home.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace ostrel::testing {

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and tmpl holds the
  // real path afterwards.
  std::string tmpl = (fs::temp_directory_path() / "ostrel-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // Filesystem errors go into ec, because an exception leaving a destructor would end the process.
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable before removal.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // is_directory follows links, so without the symlink test a linked folder outside the
    // temporary tree would have its permissions changed.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

// Marks a variable that did not exist, so that the destructor removes it again; a variable that
// was set but empty is restored as empty.
static const char* kUnset = "\x01";
static const char* kVars[] = {"HOME", "XDG_CONFIG_HOME", "GIT_CONFIG_GLOBAL", "GIT_CONFIG_NOSYSTEM"};

TempHome::TempHome() {
  for (const char* name : kVars) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? old : kUnset);
  }
  fs::create_directories(config_home());
  setenv("HOME", home().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config_home().c_str(), 1);
  // Git uses this file as its global configuration, and the next setting makes it skip the
  // system-wide one, so the machine's own settings stay out of the tests.
  setenv("GIT_CONFIG_GLOBAL", git_config().c_str(), 1);
  setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
}

TempHome::~TempHome() {
  for (const auto& [name, value] : saved_) {
    if (value == kUnset)
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
}

// Puts the real file under "dotfiles" and a link to it in the data folder. The returned path is
// the real file, so a test can see whether a write went through the link or replaced it. Only the
// data folder itself is created for the link, so name should be a plain file name.
fs::path link_to_dotfiles(const TempHome& home, const std::string& name, const std::string& content) {
  const fs::path target = home.home() / "dotfiles" / name;
  fs::create_directories(target.parent_path());
  fs::create_directories(home.data_dir());
  write_file(target, content);
  fs::create_symlink(target, home.data_dir() / name);
  return target;
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value, bool unset) : name_(name) {
  const char* old = std::getenv(name.c_str());
  // Kept apart from the old value, since an empty variable and a missing one must be restored
  // differently. With unset true, value is ignored.
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (unset)
    unsetenv(name.c_str());
  else
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

void write_script(const fs::path& dir, const std::string& name, const std::string& body) {
  fs::create_directories(dir);
  fs::path p = dir / name;
  write_file(p, body);
  // Replaces the mode with 0755; a file made by a stream has no execute bit and could not be run
  // by name from PATH.
  fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec);
}

// A file that is missing or cannot be opened reads as an empty string, so check existence
// separately where the difference matters.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Creates no folders and reports no failure, so the parent folder has to exist beforehand.
void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// Captures standard output only. The exit code is -1 when the shell did not exit normally, such as
// when a signal ended it.
std::string shell_output(const std::string& command, int* exit_code) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int status = pclose(pipe);
  if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

namespace {

std::string single_quoted(const std::string& text) {
  std::string quoted = "'";
  // A quote cannot be escaped inside single quotes, so the text is closed, an escaped quote added
  // and the quoting reopened: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Finds the identity git really uses by making an empty commit in repo and reading it back as
// "Name <email>". The steps are joined by &&, so the first failure sets the exit code and the
// result is empty.
std::string commit_author(const std::filesystem::path& repo) {
  std::filesystem::create_directories(repo);
  const std::string dir = single_quoted(repo.string());
  // Signing and hooks a profile may set must not stand between the test and its commit.
  int committed = -1;
  std::string author = shell_output("git init -q " + dir + " && git -C " + dir +
                                        " -c commit.gpgsign=false -c core.hooksPath=/dev/null commit -q --allow-empty -m test"
                                        " && git -C " + dir + " log -1 --format='%an <%ae>'",
                                    &committed);
  if (committed != 0) return {};
  while (!author.empty() && author.back() == '\n') author.pop_back();
  return author;
}

}  // namespace ostrel::testing
