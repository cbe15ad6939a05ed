#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/updater/install_package.h"
#include "core/updater/updater.h"

namespace ostrel::updater {

namespace {

const char* const kCannotInstall = "Cannot install the update: ";

}  // namespace

Result<StagedPackage> stage_package(const UpdaterConfig& config, const UpdatePackage&) {
  const std::filesystem::path& target = config.target;
  struct stat old_stat {};
  if (::stat(target.c_str(), &old_stat) != 0) {
    return failure(kCannotInstall + target.string() + ": " + std::strerror(errno));
  }
  // The new executable takes the old one's mode (store::AtomicFile keeps it).
  Result<store::AtomicFile> file = store::AtomicFile::begin(target);
  if (!file) {
    return failure(kCannotInstall + std::string("the folder ") + target.parent_path().string() +
                   " is not writable: " + file.error());
  }
  return StagedPackage{OwnFolder(), std::move(file).value()};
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
