/*
 * Stands in for the platform in command tests: requests become log entries and request lists, and
 * their results come from fields the test sets beforehand. The non-recursive mutex mu guards
 * script, record and task queue, so a method must release it before calling another that locks it.
 * Posted tasks pass through the queue to one worker thread that plays the main thread. call()
 * turns the callback of dispatch_command into a blocking wait.
 */
#include "app/commands/recording_platform.h"

#include <chrono>
#include <future>
#include <stdexcept>

namespace ostrel::testing {

// The thread starts here and uses the mutex, queue and flag at once, so main_ must stay the last
// member declared.
RecordingPlatform::RecordingPlatform() : main_([this] { run_main(); }) {}

RecordingPlatform::~RecordingPlatform() {
  {
    // The lock ends before join(), since run_main needs mu to wake and drain the queue.
    std::lock_guard<std::mutex> lock(mu);
    stop_ = true;
  }
  cv_.notify_all();
  main_.join();
}

void RecordingPlatform::run_main() {
  std::unique_lock<std::mutex> lock(mu);
  for (;;) {
    cv_.wait(lock, [this] { return stop_ || !main_queue_.empty(); });
    // Stopping counts only once the queue is empty, so tasks queued before destruction still run.
    if (main_queue_.empty()) return;
    auto task = std::move(main_queue_.front());
    main_queue_.pop_front();
    main_thread_runs.push_back(std::this_thread::get_id());
    // Tasks call back into methods that lock mu, so running one under the lock would deadlock.
    lock.unlock();
    task();
    // Captured objects are destroyed here, still unlocked, in case their destructors use the
    // platform.
    task = nullptr;
    lock.lock();
  }
}

void RecordingPlatform::record(std::string entry) {
  std::lock_guard<std::mutex> lock(mu);
  log.push_back(std::move(entry));
}

std::vector<std::string> RecordingPlatform::entries() {
  std::lock_guard<std::mutex> lock(mu);
  return log;
}

bool RecordingPlatform::restarted() {
  for (const auto& e : entries())
    if (e == "restart_app") return true;
  return false;
}

void RecordingPlatform::emit_event(const std::string& name, const nlohmann::json& payload) {
  record("event:" + name + ":" + payload.dump());
}

Status RecordingPlatform::post_to_main_thread(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mu);
  // A refusal wins over dropping; dropping reports success although the task will not run.
  if (!refuse_main_thread.ok()) return refuse_main_thread;
  if (drop_main_thread_tasks) return {};  // task destroyed unrun
  main_queue_.push_back(std::move(task));
  cv_.notify_all();
  return {};
}

DialogResult RecordingPlatform::next_dialog() {
  std::promise<std::optional<std::filesystem::path>> answer;
  std::lock_guard<std::mutex> lock(mu);
  if (dialog_answers.empty()) throw std::logic_error("dialog opened without a scripted answer");
  // The value is set before the future is handed out, so the caller gets a finished answer.
  answer.set_value(dialog_answers.front());
  dialog_answers.pop_front();
  return answer.get_future();
}

DialogResult RecordingPlatform::open_file_dialog(const OpenFileOptions& options) {
  {
    std::lock_guard<std::mutex> lock(mu);
    open_requests.push_back(options);
  }
  return next_dialog();
}

DialogResult RecordingPlatform::save_file_dialog(const SaveFileOptions& options) {
  {
    std::lock_guard<std::mutex> lock(mu);
    save_requests.push_back(options);
  }
  return next_dialog();
}

DialogResult RecordingPlatform::pick_folder_dialog(const PickFolderOptions& options) {
  {
    std::lock_guard<std::mutex> lock(mu);
    folder_requests.push_back(options);
  }
  return next_dialog();
}

Status RecordingPlatform::refresh_tray() {
  // record() takes mu itself and must finish before the guard below.
  record("refresh_tray");
  std::lock_guard<std::mutex> lock(mu);
  return tray_error;
}

void RecordingPlatform::unregister_all_shortcuts() { record("unregister_all"); }

Status RecordingPlatform::register_shortcut(const std::string& accelerator) {
  record("register:" + accelerator);
  std::lock_guard<std::mutex> lock(mu);
  return shortcut_error;
}

Status RecordingPlatform::restart_app() {
  record("restart_app");
  std::lock_guard<std::mutex> lock(mu);
  return restart_outcome;
}

Status RecordingPlatform::restart_process() {
  record("restart_process");
  return {};
}
std::optional<bool> RecordingPlatform::main_window_visible() { return true; }
void RecordingPlatform::show_main_window(EventTime time) {
  record(time == kNoEventTime ? "show_main_window" : "show_main_window@" + std::to_string(time));
}

Result<std::filesystem::path> RecordingPlatform::executable_path() {
  std::lock_guard<std::mutex> lock(mu);
  return exe;
}

commands::CommandOutcome call(AppHandle app, const std::string& name, const nlohmann::json& args) {
  // The callback shares ownership of the promise, so an answer arriving after the timeout still
  // has somewhere to go.
  auto promise = std::make_shared<std::promise<commands::CommandOutcome>>();
  auto future = promise->get_future();
  bool handled = commands::dispatch_command(name, args, app, [promise](commands::CommandOutcome o) { promise->set_value(std::move(o)); });
  if (!handled) return commands::not_found_rejection(name);
  // A guard against a hung test, not a speed check.
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    throw std::runtime_error("command " + name + " never answered");
  return future.get();
}

nlohmann::json answer_of(const commands::CommandOutcome& outcome) { return nlohmann::json::parse(commands::outcome_json(outcome)); }

std::string refusal_of(const commands::CommandOutcome& outcome) {
  if (outcome.ok()) return "";
  // A rejection must be a bare JSON string; get() throws for another type.
  return nlohmann::json::parse(commands::outcome_json(outcome)).get<std::string>();
}

}  // namespace ostrel::testing
