#pragma once
// Test isolation: every test runs with HOME, XDG_CONFIG_HOME and Git's global
// file inside a fresh temporary folder, never the developer's own.

#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::testing {

// A temporary folder removed (recursively) on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Points HOME, XDG_CONFIG_HOME and GIT_CONFIG_GLOBAL into a fresh temporary
// folder for its lifetime and restores the previous values afterwards.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& home() const { return dir_.path(); }
  std::filesystem::path config_home() const { return dir_.path() / ".config"; }
  std::filesystem::path data_dir() const { return config_home() / "com.tandrevik.ostrel"; }
  std::filesystem::path git_config() const { return dir_.path() / ".gitconfig"; }

 private:
  TempDir dir_;
  std::vector<std::pair<std::string, std::string>> saved_;  // name, value ("\x01" = unset)
};

// Makes the data folder's `name` a link to home()/dotfiles/`name` holding
// `content`, as a dotfiles setup does; returns the link's target.
std::filesystem::path link_to_dotfiles(const TempHome& home, const std::string& name, const std::string& content);

// Sets (or with unset=true removes) an environment variable and restores it on destruction.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::string& value, bool unset = false);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

// Writes an executable stand-in script `name` into `dir` (which the caller puts on PATH).
void write_script(const std::filesystem::path& dir, const std::string& name, const std::string& body);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

// Runs a command line through /bin/sh and returns its standard output (tests only).
std::string shell_output(const std::string& command, int* exit_code = nullptr);

// Makes a real commit with the real git in the repository at `repo`
// (created when missing) and returns its author as "name <email>", or ""
// when git refused to commit.
std::string commit_author(const std::filesystem::path& repo);

}  // namespace ostrel::testing
