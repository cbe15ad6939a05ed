#pragma once
// The temporary files of the downloads under way. An application that quits
// does not wait for its downloads, so it removes their files instead.
//
// Thread-safety: every member may be called from any thread.

#include <filesystem>
#include <mutex>
#include <set>

namespace ostrel::updater {

class StagedDownloads {
 public:
  // Registers a download's file; false once closed, and the download stops.
  bool add(const std::filesystem::path& file);
  // The download is over; its file is the download's own business again.
  void remove(const std::filesystem::path& file);
  // Removes every registered file and takes no more.
  void close();

 private:
  std::mutex mu_;
  std::set<std::filesystem::path> files_;
  bool closed_ = false;
};

}  // namespace ostrel::updater
