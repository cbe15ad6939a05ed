#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "core/store/abandoned_temp_files.h"
#include "core/updater/install_package.h"
#include "core/updater/program_header.h"
#include "core/updater/updater.h"

namespace ostrel::updater {

namespace {

const char* const kCannotInstall = "Cannot install the update: ";

// The download's temporary file is ".<program>.update-<pid>.tmp". A plain
// replacement's temporary file ends in the bare pid, so a later start can
// tell an abandoned download from anything else in the folder.
constexpr std::string_view kDownloadLabel = "update";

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
  if (!elf_for_this_machine(file)) return failure("The update is not a program for this platform");
  return {};
}

void remove_abandoned_downloads(const std::filesystem::path& target) {
  store::remove_abandoned_temp_files(target.parent_path(), target.filename().string(), kDownloadLabel);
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
