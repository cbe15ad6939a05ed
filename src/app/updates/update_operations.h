#pragma once
// The page's updater operations, "plugin:updater|check" and
// "plugin:updater|download_and_install". Each runs on a thread of its own and
// answers through `post` (the main thread); download progress reaches the
// page's channel through `deliver`, in order, before the answer.
//
// Thread-safety: start() may be called from any thread. The offered package is
// shared state behind a mutex; workers keep it alive after this object is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/base/result.h"
#include "core/updater/updater.h"

namespace ostrel::updates {

inline constexpr const char* kUpdaterCheck = "plugin:updater|check";
inline constexpr const char* kUpdaterDownloadAndInstall = "plugin:updater|download_and_install";

// One progress message as the page reads it: {"event":"Started","data":{"contentLength":n}},
// {"event":"Progress","data":{"chunkLength":n}} or {"event":"Finished"}.
nlohmann::json progress_message(const updater::ProgressEvent& event);

class UpdateOperations {
 public:
  using Task = std::function<void()>;
  using Post = std::function<void(Task)>;
  // The answer, or the text the operation was refused with.
  using Respond = std::function<void(Result<nlohmann::json>)>;
  using Deliver = std::function<void(std::uint64_t channel, const nlohmann::json& message)>;

  // Removes what downloads of earlier runs left beside the target.
  UpdateOperations(updater::UpdaterConfig config, Post post, Deliver deliver);
  // The application is quitting: the files of downloads still under way are
  // removed at once. Those downloads are not stopped: they go on receiving
  // into the removed file and fail only when it is to be verified and
  // installed, so nothing reaches the target. A download that starts later
  // fails at once.
  ~UpdateOperations();
  UpdateOperations(UpdateOperations&&) noexcept = default;
  UpdateOperations& operator=(UpdateOperations&&) = delete;
  UpdateOperations(const UpdateOperations&) = delete;

  static bool handles(const std::string& key);

  // "check" answers {"version","body"} or null and remembers the package;
  // "download_and_install" ({"onEvent": channel id, "version": optional text})
  // installs the remembered package and answers null, or refuses with a text.
  // `respond` is called exactly once, through `post`.
  void start(const std::string& key, const nlohmann::json& args, Respond respond);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace ostrel::updates
