#pragma once
// Puts a verified download in place. Linux: the download is the new
// executable, written beside the running one and renamed over it. Windows:
// the download is an installer, saved to a fresh temporary folder and
// started in passive mode (its progress window shows, it asks nothing); the
// application is not waited for.

#include <filesystem>
#include <system_error>

#include "core/base/result.h"
#include "core/store/atomic_file.h"
#include "core/updater/updater.h"

namespace ostrel::updater {

// A folder made for one download, removed again when it is left empty.
class OwnFolder {
 public:
  OwnFolder() = default;
  explicit OwnFolder(std::filesystem::path path) : path_(std::move(path)) {}
  OwnFolder(OwnFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  OwnFolder& operator=(OwnFolder&&) = delete;
  ~OwnFolder() {
    std::error_code ignored;  // a folder that is not empty stays
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

// The download's file while it arrives: nothing reaches the place it is
// installed to before install_package; dropped, it leaves nothing behind.
struct StagedPackage {
  OwnFolder folder;  // declared first, so it is removed after the file
  store::AtomicFile file;
};

Result<StagedPackage> stage_package(const UpdaterConfig& config, const UpdatePackage& package);

// Success when `file` starts as a program of this platform does (Linux: an
// ELF file; Windows: an executable or an MSI package), or why it does not.
Status check_program(const UpdatePackage& package, const std::filesystem::path& file);

Status install_package(const UpdaterConfig& config, const UpdatePackage& package, StagedPackage staged);

}  // namespace ostrel::updater
