#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "core/updater/install_package.h"
#include "core/updater/updater.h"

namespace ostrel::updater {

namespace {

const char* const kCannotInstall = "Cannot install the update: ";

// The download's temporary file is ".<program>.update-<pid>.tmp". A plain
// replacement's temporary file ends in the bare pid, so a later start can
// tell an abandoned download from anything else in the folder.
constexpr std::string_view kDownloadLabel = "update";

// The pid of an abandoned download's file name for the program `name`, or 0
// when `file` is not one.
pid_t download_owner(std::string_view file, const std::string& name) {
  const std::string prefix = "." + name + "." + std::string(kDownloadLabel) + "-";
  constexpr std::string_view kSuffix = ".tmp";
  if (!file.starts_with(prefix) || !file.ends_with(kSuffix)) return 0;
  file = file.substr(prefix.size(), file.size() - prefix.size() - kSuffix.size());
  // "<pid>", or "<pid>.<n>" for a second download started while one ran.
  std::string_view pid = file.substr(0, file.find('.'));
  std::string_view serial = pid.size() < file.size() ? file.substr(pid.size() + 1) : std::string_view("0");
  auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(pid) || !digits(serial)) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

}  // namespace

Result<StagedPackage> stage_package(const UpdaterConfig& config, const UpdatePackage&) {
  const std::filesystem::path& target = config.target;
  struct stat old_stat {};
  if (::stat(target.c_str(), &old_stat) != 0) {
    return failure(kCannotInstall + target.string() + ": " + std::strerror(errno));
  }
  // The new executable takes the old one's mode (store::AtomicFile keeps it).
  Result<store::AtomicFile> file = store::AtomicFile::begin(target, kDownloadLabel);
  if (!file) {
    return failure(kCannotInstall + std::string("the folder ") + target.parent_path().string() +
                   " is not writable: " + file.error());
  }
  return StagedPackage{OwnFolder(), std::move(file).value()};
}

Status check_program(const UpdatePackage&, const std::filesystem::path& file) {
  char head[4] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(head, sizeof head) || std::string_view(head, sizeof head) != "\x7f" "ELF") {
    return failure("The update is not a program for this platform");
  }
  return {};
}

void remove_abandoned_downloads(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  std::error_code ec;
  std::filesystem::directory_iterator it(target.parent_path(), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    pid_t owner = download_owner(it->path().filename().string(), name);
    // kill() with no signal only asks whether the process still exists.
    if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (!it->is_directory(ignored)) std::filesystem::remove(it->path(), ignored);
  }
}

Status install_package(const UpdaterConfig&, const UpdatePackage&, StagedPackage staged) {
  if (Status placed = staged.file.commit(); !placed) return failure(kCannotInstall + placed.error());
  return {};
}

Status replace_executable(const std::filesystem::path& target, const std::string& content) {
  UpdaterConfig config;
  config.target = target;
  Result<StagedPackage> staged = stage_package(config, {});
  if (!staged) return failure(std::move(staged).error());
  if (Status written = staged.value().file.write(content); !written) return failure(kCannotInstall + written.error());
  return install_package(config, {}, std::move(staged).value());
}

}  // namespace ostrel::updater
