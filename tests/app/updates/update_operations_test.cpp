/*
 * Runs the updater's check and install operations against a local HTTP server, with a file in a
 * temporary folder as the executable to replace. An operation is started from the test thread and
 * hands its results back as tasks on a queue, which the test runs itself while it waits. Progress
 * messages and answers land in one log, so their order can be checked. An install needs an earlier
 * successful check on the same operations object, since that is what puts a version on offer.
 */
#include "app/updates/update_operations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "support/http_server.h"
#include "support/temp_home.h"
#include "core/updater/signing.h"

namespace ostrel::updates {
namespace {

using namespace ostrel::testing;
namespace fs = std::filesystem;
using nlohmann::json;

// Stands in for the main loop: tasks posted from any thread run here, in order.
class MainQueue {
 public:
  void post(UpdateOperations::Task task) {
    std::lock_guard<std::mutex> lock(mu_);
    tasks_.push_back(std::move(task));
    cv_.notify_all();
  }
  // Runs posted tasks until `done` holds; false after ten seconds without it.
  bool run_until(const std::function<bool()>& done) {
    // One deadline covers the whole call, not each task.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before each task, so tasks behind the one that fulfils it stay
    // queued for the next call.
    while (!done()) {
      std::unique_lock<std::mutex> lock(mu_);
      if (!cv_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return false;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      // The lock is released before the task runs. A task that posts another would otherwise lock
      // the same mutex twice, and workers could not post meanwhile.
      lock.unlock();
      task();
    }
    return true;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<UpdateOperations::Task> tasks_;
};

// Everything the page would see, in arrival order.
struct PageLog {
  std::vector<json> seen;  // {"progress": [channel, message]} or {"answer": [ok, value]}
  bool answered = false;
  json last_answer;
};

class UpdateOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = dir_.path() / "ostrel";
    write_file(target_, "old executable");
    // A known mode, so the install test can check that the replaced file has kept it.
    fs::permissions(target_, fs::perms::owner_all);
    // A program of this machine: the running one's first bytes.
    artifact_ = read_file("/proc/self/exe").substr(0, 4096) + std::string(200000, 'n') + "new executable";
  }

  // Every call makes a new object with no version on offer. The callbacks point into the fixture,
  // so the queue and log must outlive whatever still posts to them.
  UpdateOperations operations() {
    updater::UpdaterConfig config;
    config.endpoint = server_.url("/ostrel/latest.json");
    config.public_key = key_.public_key_file();
    config.current_version = "1.1.1";
    config.target = target_;
    return UpdateOperations(
        config, [this](UpdateOperations::Task task) { queue_.post(std::move(task)); },
        [this](std::uint64_t channel, const json& message) {
          log_.seen.push_back({{"progress", {channel, message}}});
        });
  }

  // The signature is passed in and not computed here, so a test can publish the artifact with one
  // made by another key.
  void publish(const std::string& version, const std::string& signature) {
    json manifest = {{"version", version},
                     {"notes", "Faster switching"},
                     {"platforms",
                      {{"linux-x86_64", {{"url", server_.url("/ostrel/ostrel-new")}, {"signature", signature}}}}}};
    server_.route("/ostrel/latest.json", {200, "application/json", manifest.dump()});
    server_.route("/ostrel/ostrel-new", {200, "application/octet-stream", artifact_});
  }

  // Starts one operation and waits for its answer: {ok, value}.
  json call(UpdateOperations& ops, const std::string& key, const json& args = json::object()) {
    // Drops the messages of the previous call, so the log holds just this operation when the call
    // returns.
    log_ = {};
    ops.start(key, args, [this](const Result<json>& outcome) {
      const bool ok = outcome.ok();
      const json value = ok ? outcome.value() : json(outcome.error());
      log_.answered = true;
      log_.last_answer = {ok, value};
      log_.seen.push_back({{"answer", {ok, value}}});
    });
    // If no answer comes in time, the test fails here and the returned value is null.
    EXPECT_TRUE(queue_.run_until([this] { return log_.answered; }));
    return log_.last_answer;
  }

  TempDir dir_;
  HttpServer server_;
  MinisignKey key_;
  MainQueue queue_;
  PageLog log_;
  fs::path target_;
  std::string artifact_;
};

TEST_F(UpdateOperationsTest, CheckAnswersThePackageOrNullOrTheFailureText) {
  auto ops = operations();
  publish("v1.2.0", key_.sign(artifact_));
  // The manifest says "v1.2.0" and the answer "1.2.0": the leading "v" is removed.
  EXPECT_EQ(call(ops, kUpdaterCheck), json({true, {{"version", "1.2.0"}, {"body", "Faster switching"}}}));
  // The published version equals the current one, so the check succeeds with null, meaning nothing
  // to install.
  publish("1.1.1", key_.sign(artifact_));
  EXPECT_EQ(call(ops, kUpdaterCheck), json({true, nullptr}));
  server_.route("/ostrel/latest.json", {500, "text/plain", "down"});
  EXPECT_EQ(call(ops, kUpdaterCheck), json({false, "Could not fetch the update manifest: HTTP status 500"}));
}

TEST_F(UpdateOperationsTest, InstallSendsProgressInOrderBeforeTheAnswerAndReplacesTheExecutable) {
  auto ops = operations();
  publish("1.2.0", key_.sign(artifact_));
  ASSERT_EQ(call(ops, kUpdaterCheck)[0], true);
  EXPECT_EQ(call(ops, kUpdaterDownloadAndInstall, {{"onEvent", 7}, {"version", "1.2.0"}}), json({true, nullptr}));

  // The least possible log: Started, one Progress, Finished and the answer.
  ASSERT_GE(log_.seen.size(), 4u);
  EXPECT_EQ(log_.seen.front(),
            json({{"progress", {7, {{"event", "Started"}, {"data", {{"contentLength", artifact_.size()}}}}}}}));
  std::uint64_t received = 0;
  // Skips Started at the front and the last two entries. With five entries, indexes 1 and 2 are
  // Progress, 3 is Finished and 4 is the answer.
  for (std::size_t i = 1; i + 2 < log_.seen.size(); ++i) {
    const json& message = log_.seen[i]["progress"][1];
    ASSERT_EQ(message["event"], "Progress") << log_.seen[i];
    received += message["data"]["chunkLength"].get<std::uint64_t>();
  }
  // The sum matches only because each message carries the length of its own piece and not a
  // running total.
  EXPECT_EQ(received, artifact_.size());
  EXPECT_EQ(log_.seen[log_.seen.size() - 2], json({{"progress", {7, {{"event", "Finished"}}}}}));
  EXPECT_EQ(log_.seen.back(), json({{"answer", {true, nullptr}}}));
  EXPECT_EQ(read_file(target_), artifact_);
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(UpdateOperationsTest, RefusalsLeaveTheExecutableAlone) {
  MinisignKey stranger;
  struct Case {
    const char* name;
    bool check_first;
    json args;
    std::string refusal_prefix;
  } cases[] = {
      {"nothing checked yet", false, {{"onEvent", 1}}, "No update is on offer"},
      {"no progress channel", true, json::object(), "Invalid arguments for plugin:updater|download_and_install"},
      {"another version than the one on offer", true, {{"onEvent", 1}, {"version", "9.9.9"}},
       "The update on offer is now version 1.2.0"},
      {"signed by another key", true, {{"onEvent", 1}}, "Update refused: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each row, so an offer from one row cannot reach the next.
    auto ops = operations();
    // The expected refusal text also selects the signing key, so changing that text in the table
    // changes what the row tests.
    const bool stranger_signs = c.refusal_prefix == "Update refused: ";
    publish("1.2.0", (stranger_signs ? stranger : key_).sign(artifact_));
    if (c.check_first) {
      ASSERT_EQ(call(ops, kUpdaterCheck)[0], true);
    }
    json answer = call(ops, kUpdaterDownloadAndInstall, c.args);
    EXPECT_EQ(answer[0], false);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(answer[1].get<std::string>().rfind(c.refusal_prefix, 0), 0u) << answer;
    EXPECT_EQ(read_file(target_), "old executable");
    // The folder may hold just the target. A staged download left behind would make the count two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1) << "no leftovers";
  }
}

// The application quits without waiting for a download; the download's file
// goes with the operations, and the download can no longer install.
TEST_F(UpdateOperationsTest, QuittingRemovesTheFileOfADownloadUnderWay) {
  HttpResponse held;  // a first piece, then nothing for two seconds
  held.content_type = "application/octet-stream";
  held.body = artifact_.substr(0, 1000);
  held.rest = artifact_.substr(1000);
  held.stall_seconds = 2;
  log_ = {};
  {
    auto ops = operations();
    publish("1.2.0", key_.sign(artifact_));
    ASSERT_EQ(call(ops, kUpdaterCheck)[0], true);
    // The route is swapped after the check, so the offer is the normal one and only the download
    // stalls.
    server_.route("/ostrel/ostrel-new", held);
    log_ = {};
    // Unlike the helper, this does not add the answer to the log. The wait below reads the
    // "progress" key of every entry and relies on its being there.
    ops.start(kUpdaterDownloadAndInstall, {{"onEvent", 1}}, [this](const Result<json>& outcome) {
      log_.answered = true;
      log_.last_answer = {outcome.ok(), outcome.ok() ? outcome.value() : json(outcome.error())};
    });
    // Waits for the first piece of data, so that the staged file is there before the operations
    // are destroyed at the end of this block.
    ASSERT_TRUE(queue_.run_until([this] {
      for (const json& seen : log_.seen)
        if (seen["progress"][1]["event"] == "Progress") return true;
      return false;
    }));
    ASSERT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2) << "the staged file";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1) << "a leftover";
  // The answer still arrives after the operations are gone. Waiting for it keeps the queue and the
  // log alive for the worker's last task.
  ASSERT_TRUE(queue_.run_until([this] { return log_.answered; }));
  EXPECT_EQ(log_.last_answer[0], false) << log_.last_answer;
  EXPECT_EQ(read_file(target_), "old executable");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(UpdateOperationsTest, AFailedCheckWithdrawsTheOffer) {
  auto ops = operations();
  publish("1.2.0", key_.sign(artifact_));
  ASSERT_EQ(call(ops, kUpdaterCheck)[0], true);
  // Only the manifest fails now. The install must be refused because the failed check cleared the
  // offer made by the earlier one.
  server_.route("/ostrel/latest.json", {404, "text/plain", "gone"});
  ASSERT_EQ(call(ops, kUpdaterCheck)[0], false);
  EXPECT_EQ(call(ops, kUpdaterDownloadAndInstall, {{"onEvent", 1}})[1],
            "No update is on offer; check for updates first");
}

TEST(ProgressMessage, HasThePageShape) {
  using Kind = updater::ProgressEvent::Kind;
  EXPECT_EQ(progress_message({Kind::Started, 42, 0}).dump(), R"({"data":{"contentLength":42},"event":"Started"})");
  // An unknown length leaves the key out instead of sending null or zero. "data" comes before
  // "event" because the JSON library sorts object keys.
  EXPECT_EQ(progress_message({Kind::Started, std::nullopt, 0}).dump(), R"({"data":{},"event":"Started"})");
  EXPECT_EQ(progress_message({Kind::Progress, std::nullopt, 9}).dump(), R"({"data":{"chunkLength":9},"event":"Progress"})");
  EXPECT_EQ(progress_message({Kind::Finished, std::nullopt, 0}).dump(), R"({"event":"Finished"})");
}

}  // namespace
}  // namespace ostrel::updates
