#pragma once
// What the commands, the tray and the shortcut need of the native shell.
// The GTK shell implements it; tests use a recording stand-in.
//
// Thread-safety: every member may be called from any thread. Members that
// touch the window, the tray or dialogs are carried out on the main thread
// by the implementation, in the order they were requested.

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/event_time.h"
#include "core/base/result.h"

namespace ostrel {

// Dialog answer: the chosen path, or nullopt when the user cancelled.
using DialogResult = std::future<std::optional<std::filesystem::path>>;

struct FileFilter {
  std::string name;                     // "JSON"
  std::vector<std::string> extensions;  // without dot: "json"; matched in any letter case
};

struct OpenFileOptions {
  std::string title;
  std::vector<FileFilter> filters;                        // empty: no filter
  std::optional<std::filesystem::path> starting_folder;  // nullopt: the toolkit's choice
};

struct SaveFileOptions {
  std::string title;
  std::vector<FileFilter> filters;
  std::string default_name;
  std::optional<std::filesystem::path> starting_folder;  // nullopt: the toolkit's choice
};

struct PickFolderOptions {
  std::string title;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Sends an event to every listener of the page. Best effort: failures are dropped.
  virtual void emit_event(const std::string& name, const nlohmann::json& payload) = 0;

  // Queues `task` to run once on the main thread. Returns the refusal text when
  // the shell cannot queue it (the task is then dropped unrun): once its event
  // loop has ended, the shell refuses new tasks and destroys those still
  // queued; anything a task owns (a promise) is released then.
  virtual Status post_to_main_thread(std::function<void()> task) = 0;

  // Native dialogs. The future becomes ready when the user has chosen or cancelled.
  virtual DialogResult open_file_dialog(const OpenFileOptions& options) = 0;
  virtual DialogResult save_file_dialog(const SaveFileOptions& options) = 0;
  virtual DialogResult pick_folder_dialog(const PickFolderOptions& options) = 0;

  // Rebuilds the tray icon and menu from the stored files and the live identity.
  // Runs on the caller's thread; returns the tray service's failure text.
  virtual Status refresh_tray() = 0;

  // Global-shortcut service.
  virtual void unregister_all_shortcuts() = 0;
  // `accelerator` is already trimmed and parsed ("Ctrl+Alt+Shift+G").
  virtual Status register_shortcut(const std::string& accelerator) = 0;

  // The restart_app command: writes the show-on-next-launch marker when the main
  // window is visible, then restarts with the same arguments (restart_app_body).
  // Does not return when the restart succeeds; otherwise answers why it failed.
  virtual Status restart_app() = 0;

  // Plain process restart with the same command-line arguments; returns only
  // when the new program could not be started, with the reason.
  virtual Status restart_process() = 0;

  // Visibility of the window "main"; nullopt when it does not exist or the query failed.
  virtual std::optional<bool> main_window_visible() = 0;
  // Taskbar entry on, unminimise, show, focus, reload a broken page. Best effort.
  // `time`: the input that asked for the window (kNoEventTime: none known).
  virtual void show_main_window(EventTime time) = 0;

  // The running executable's path or the failure text.
  virtual Result<std::filesystem::path> executable_path() = 0;

  // True on the thread that runs the shell's event loop.
  virtual bool on_main_thread() const { return false; }

  // Runs `fn` on the main thread and hands its result back through a future,
  // or answers with the refusal text when the posting is refused. On the main
  // thread itself `fn` runs at once (waiting for a queued task there would
  // never end). A task dropped unrun gives a future holding
  // std::future_error (broken_promise).
  template <class Fn>
  auto run_on_main_thread(Fn fn) -> Result<std::future<decltype(fn())>> {
    using R = decltype(fn());
    auto promise = std::make_shared<std::promise<R>>();
    auto future = promise->get_future();
    // The shared_ptr lets a std::function carry the move-only promise.
    auto task = [promise, fn = std::move(fn)]() mutable {
      if constexpr (std::is_void_v<R>) {
        fn();
        promise->set_value();
      } else {
        promise->set_value(fn());
      }
    };
    if (on_main_thread()) {
      task();
      return future;
    }
    Status posted = post_to_main_thread(std::move(task));
    if (!posted.ok()) return failure(std::move(posted).error());
    return future;
  }
};

}  // namespace ostrel
