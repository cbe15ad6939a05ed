#pragma once
// The in-place updater: reads the release manifest at the built-in endpoint,
// offers a package when it is newer than the running version, downloads it
// with progress, verifies it against the built-in minisign key and only then
// installs it: on Linux it replaces the running executable, on Windows the
// installer starts in passive mode.
//
// Thread-safety: call the functions from any thread; only download_and_install
// keeps state, the one install under way.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/result.h"

namespace ostrel::updater {

class StagedDownloads;

struct UpdaterConfig {
  std::string endpoint;          // the release manifest's URL
  std::string public_key;        // minisign public key (file text or its base64)
  std::string current_version;   // the running version
#ifdef _WIN32
  std::string platform = "windows-x86_64";
#else
  std::string platform = "linux-x86_64";
#endif
  std::filesystem::path target;  // the executable to replace
  // A download that receives nothing for this long fails; tests shorten it.
  long stall_seconds = 30;
  // Name lookup, connect and TLS handshake, for each connection made.
  long connect_seconds = 30;
  // A download fails when a window of speed_window_seconds brings less than
  // min_bytes_per_second on average; the first window starts once the
  // response's head has arrived (neither the connection nor the server's
  // first answer counts), each next one where the last ended, and the last,
  // unfinished one is not judged. A working link, even a throttled mobile
  // one, stays far above 1 KiB/s; at that rate the 512 MiB limit would take
  // six days.
  long speed_window_seconds = 60;
  std::uint64_t min_bytes_per_second = 1024;
  // When set, downloads under way register their temporary files here.
  std::shared_ptr<StagedDownloads> staged_downloads;
};

// What the manifest offers for this platform.
struct UpdatePackage {
  std::string version;
  std::string body;  // release notes
  std::string date;
  std::string url;
  std::string signature;
};

// The package offered, none when nothing newer is; or why the check failed
// (a manifest version longer than 256 characters is refused).
Result<std::optional<UpdatePackage>> check_for_update(const UpdaterConfig& config);

struct ProgressEvent {
  enum class Kind { Started, Progress, Finished } kind;
  std::optional<std::uint64_t> content_length;  // Started, when known
  std::uint64_t chunk_length = 0;                // Progress
};

// Downloads, verifies and installs; succeeds once the new executable is in
// place. The download streams to a temporary file beside the target, so
// memory stays flat whatever its size; nothing unverified ever takes the
// target's place, nor anything that is not a program for the machine the
// running program is built for (Linux: an ELF file of its class, byte order
// and machine; Windows: an executable of its PE machine, or an MSI), nor
// anything whose signed trusted comment does not name the offered version
// ("version:1.2.0" as one of its words), so an older build signed with the
// same key cannot be offered as a newer one. A refused download's temporary
// file is removed. A download announced or grown over 512 MiB fails, the
// announced one before its body is read, and so does one that falls below
// the speed floor. One install runs at a time: a call while another is under
// way fails with "Another update is already being installed".
Status download_and_install(const UpdaterConfig& config, const UpdatePackage& package,
                            const std::function<void(const ProgressEvent&)>& progress);

// Removes the temporary files that downloads into `target`'s folder left
// behind when their process ended before it could (a crash, a power cut).
// Only this program's own names match, and a running process's file stays.
void remove_abandoned_downloads(const std::filesystem::path& target);

// Linux: replaces `target` with `content` atomically, keeping the old file's
// mode. Fails, changing nothing, when the folder cannot be written.
Status replace_executable(const std::filesystem::path& target, const std::string& content);

}  // namespace ostrel::updater
