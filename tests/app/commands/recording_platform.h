#pragma once
// A Platform that records every request, answers dialogs from a script and
// runs main-thread tasks on a thread of its own.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_handle.h"
#include "app/commands/dispatcher.h"

namespace ostrel::testing {

class RecordingPlatform : public Platform {
 public:
  RecordingPlatform();
  ~RecordingPlatform() override;

  // --- Script ---
  std::mutex mu;
  std::deque<std::optional<std::filesystem::path>> dialog_answers;  // nullopt = cancel
  Status tray_error;
  Status shortcut_error;
  Status refuse_main_thread;  // a failure: the refusal
  bool drop_main_thread_tasks = false;
  Result<std::filesystem::path> exe{std::filesystem::path("/opt/ostrel/ostrel")};
  Status restart_outcome;  // a failure: the restart came back with it

  // --- Record ---
  std::vector<std::string> log;  // "event:<name>:<payload>", "refresh_tray", "register:<acc>", ...
  std::vector<OpenFileOptions> open_requests;
  std::vector<SaveFileOptions> save_requests;
  std::vector<PickFolderOptions> folder_requests;
  std::vector<std::thread::id> main_thread_runs;
  std::thread::id main_thread_id() const { return main_.get_id(); }
  std::vector<std::string> entries();  // a copy of log
  bool restarted();

  void emit_event(const std::string& name, const nlohmann::json& payload) override;
  Status post_to_main_thread(std::function<void()> task) override;
  DialogResult open_file_dialog(const OpenFileOptions& options) override;
  DialogResult save_file_dialog(const SaveFileOptions& options) override;
  DialogResult pick_folder_dialog(const PickFolderOptions& options) override;
  Status refresh_tray() override;
  void unregister_all_shortcuts() override;
  Status register_shortcut(const std::string& accelerator) override;
  Status restart_app() override;
  Status restart_process() override;
  std::optional<bool> main_window_visible() override;
  void show_main_window(EventTime time) override;
  Result<std::filesystem::path> executable_path() override;

 private:
  DialogResult next_dialog();
  void record(std::string entry);
  void run_main();

  std::condition_variable cv_;
  std::deque<std::function<void()>> main_queue_;
  bool stop_ = false;
  std::thread main_;
};

// Calls dispatch_command and waits for the single outcome.
commands::CommandOutcome call(AppHandle app, const std::string& name, const nlohmann::json& args = nlohmann::json::object());

// The outcome's JSON parsed back.
nlohmann::json answer_of(const commands::CommandOutcome& outcome);

// The refusal text of a rejected outcome ("" when it was resolved).
std::string refusal_of(const commands::CommandOutcome& outcome);

}  // namespace ostrel::testing
