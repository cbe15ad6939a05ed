/*
 * Tracks temporary files under one mutex, so an add either precedes closing, which deletes what is
 * still registered, or is refused.
 */
#include "core/updater/staged_downloads.h"

#include <system_error>

namespace ostrel::updater {

bool StagedDownloads::add(const std::filesystem::path& file) {
  std::lock_guard<std::mutex> lock(mu_);
  if (closed_) return false;
  files_.insert(file);
  return true;
}

void StagedDownloads::remove(const std::filesystem::path& file) {
  std::lock_guard<std::mutex> lock(mu_);
  files_.erase(file);
}

void StagedDownloads::close() {
  std::lock_guard<std::mutex> lock(mu_);
  closed_ = true;
  for (const std::filesystem::path& file : files_) {
    std::error_code ignored;  // already renamed into place, or never written
    // The error_code overload does not throw on a filesystem error, so the remaining files are
    // still tried.
    std::filesystem::remove(file, ignored);
  }
  files_.clear();
}

}  // namespace ostrel::updater
