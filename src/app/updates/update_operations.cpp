/*
 * Runs update checks and installations on detached threads and sends their answers and progress
 * through the given post function. A check stores the package it found, and a later installation
 * works on that stored package, so a check has to come first. The state is held by shared pointer,
 * which lets a worker finish after its owner is gone.
 */
#include "app/updates/update_operations.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/updater/staged_downloads.h"

namespace ostrel::updates {

// The mutex guards `offered` alone; the other members are set in the constructor and not
// reassigned, so workers read them without it.
struct UpdateOperations::Shared {
  updater::UpdaterConfig config;
  Post post;
  Deliver deliver;
  std::mutex mu;
  std::optional<updater::UpdatePackage> offered;
};

namespace {

void answer(const UpdateOperations::Post& post, const UpdateOperations::Respond& respond,
            Result<nlohmann::json> outcome) {
  post([respond, outcome = std::move(outcome)] { respond(outcome); });
}

}  // namespace

nlohmann::json progress_message(const updater::ProgressEvent& event) {
  using Kind = updater::ProgressEvent::Kind;
  switch (event.kind) {
    case Kind::Started: {
      nlohmann::json data = nlohmann::json::object();
      // An unknown length leaves "data" an empty object; a length of 150 gives
      // {"contentLength":150}.
      if (event.content_length) data["contentLength"] = *event.content_length;
      return {{"event", "Started"}, {"data", data}};
    }
    case Kind::Progress:
      return {{"event", "Progress"}, {"data", {{"chunkLength", event.chunk_length}}}};
    case Kind::Finished:
      break;
  }
  return {{"event", "Finished"}};
}

UpdateOperations::UpdateOperations(updater::UpdaterConfig config, Post post, Deliver deliver)
    : shared_(std::make_shared<Shared>()) {
  shared_->config = std::move(config);
  // Set before any worker can start, so the destructor's close() reaches the same object the
  // downloads use.
  shared_->config.staged_downloads = std::make_shared<updater::StagedDownloads>();
  shared_->post = std::move(post);
  shared_->deliver = std::move(deliver);
  if (!shared_->config.target.empty()) updater::remove_abandoned_downloads(shared_->config.target);
}

UpdateOperations::~UpdateOperations() {
  // A moved-from object has no shared state and so nothing to close.
  if (shared_) shared_->config.staged_downloads->close();
}

bool UpdateOperations::handles(const std::string& key) {
  return key == kUpdaterCheck || key == kUpdaterDownloadAndInstall;
}

void UpdateOperations::start(const std::string& key, const nlohmann::json& args, Respond respond) {
  // Workers capture this copy and not `this`, which may be destroyed while they run.
  std::shared_ptr<Shared> shared = shared_;
  std::function<void()> work;
  if (key == kUpdaterCheck) {
    work = [shared, respond] {
      Result<std::optional<updater::UpdatePackage>> result = updater::check_for_update(shared->config);
      {
        std::lock_guard<std::mutex> lock(shared->mu);
        // Stored before the answer is posted, so a page told of a version can install it at once.
        // A failed check or one without an update clears the earlier offer.
        shared->offered = result.ok() ? result.value() : std::nullopt;
      }
      if (!result.ok()) return answer(shared->post, respond, failure(result.error()));
      const std::optional<updater::UpdatePackage>& package = result.value();
      if (!package) return answer(shared->post, respond, nlohmann::json(nullptr));
      answer(shared->post, respond, nlohmann::json({{"version", package->version}, {"body", package->body}}));
    };
  } else if (key == kUpdaterDownloadAndInstall) {
    auto channel_it = args.is_object() ? args.find("onEvent") : args.end();
    // Arguments that are no object also end up here through end(). The type is tested before the
    // value is read: 0 is accepted, -1 and "5" are refused.
    if (channel_it == args.end() || !channel_it->is_number_integer() || channel_it->get<std::int64_t>() < 0) {
      return answer(shared->post, respond, failure("Invalid arguments for " + key + ": onEvent must be a channel id"));
    }
    const std::uint64_t channel = channel_it->get<std::uint64_t>();
    // Stays empty when "version" is absent or not a string; whatever is on offer is then
    // installed.
    std::optional<std::string> wanted;
    if (auto version = args.find("version"); version != args.end() && version->is_string()) {
      wanted = version->get<std::string>();
    }
    work = [shared, respond, channel, wanted] {
      std::optional<updater::UpdatePackage> package;
      {
        // Copies the package and releases the lock, so a long download does not block a check that
        // replaces the offer.
        std::lock_guard<std::mutex> lock(shared->mu);
        package = shared->offered;
      }
      if (!package) return answer(shared->post, respond, failure("No update is on offer; check for updates first"));
      // If the page asks for 1.2.0 but a later check found 1.3.0, this refuses instead of
      // installing a version the page did not name.
      if (wanted && *wanted != package->version) {
        return answer(shared->post, respond, failure("The update on offer is now version " + package->version));
      }
      // The message is built on the worker while the event reference is valid; only the finished
      // JSON goes into the posted task.
      auto progress = [shared, channel](const updater::ProgressEvent& event) {
        shared->post([shared, channel, message = progress_message(event)] { shared->deliver(channel, message); });
      };
      Status installed = updater::download_and_install(shared->config, *package, progress);
      if (!installed) return answer(shared->post, respond, failure(installed.error()));
      answer(shared->post, respond, nlohmann::json(nullptr));
    };
  } else {
    return answer(shared->post, respond, failure(key + " is not an updater operation"));
  }
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error& error) {
    // The worker never ran, so this is the only answer; `respond` is still usable because the
    // lambdas captured copies.
    answer(shared->post, respond, failure(std::string("Could not start the updater: ") + error.what()));
  }
}

}  // namespace ostrel::updates
