/*
 * Picks the global configuration file from the environment and the home folder, then resolves
 * links on a copy of that path, so the name git would report survives beside the real target.
 * Reading is separate and keeps a missing file apart from an empty one.
 */
#include "core/git/global_config_file.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/env/folders.h"
#include "core/text/native_path.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;

bool readable(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return in.is_open();
}

// git follows a link to its target before taking the lock, at most five deep.
fs::path followed(fs::path path) {
  for (int depth = 0; depth < 5; ++depth) {
    std::error_code ec;
    // A missing file is no link, so its path is returned as it stands and the file can still be
    // created there.
    if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) break;
    fs::path to = fs::read_symlink(path, ec);
    if (ec) break;
    // A relative target counts from the link's folder: "/home/u/.gitconfig" leading to "dots/git"
    // gives "/home/u/dots/git".
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return path;
}

}  // namespace

Result<GlobalConfigFile> global_config_file() {
  std::string named;
  if (const char* global = std::getenv("GIT_CONFIG_GLOBAL"); global != nullptr) {
    named = global;
  } else {
    std::optional<std::string> home = env::home_folder();
    if (!home) return failure("the home folder is unknown");
    named = *home + "/.gitconfig";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdg_file = (xdg != nullptr && *xdg != '\0' ? std::string(xdg) : *home + "/.config") + "/git/config";
    // With neither file readable the name stays "~/.gitconfig".
    if (!readable(text::path_from_utf8(named)) && readable(text::path_from_utf8(xdg_file))) named = xdg_file;
  }
  return GlobalConfigFile{named, followed(text::path_from_utf8(named))};
}

Result<std::optional<std::string>> read_config_bytes(const fs::path& file) {
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  // Other status errors fall through to the open below, which decides whether the file can be
  // read.
  if (status.type() == fs::file_type::not_found) return std::optional<std::string>();
  std::ifstream in(file, std::ios::binary);
  if (!in) return failure("Could not read " + text::native_path_text(file));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return failure("Could not read " + text::native_path_text(file));
  return std::optional<std::string>(std::move(bytes));
}

}  // namespace ostrel::git
