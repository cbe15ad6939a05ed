/*
 * Carries out the application's platform requests, which may come from other threads, by moving
 * window, bridge and shortcut work to the main thread. Some requests are posted and forgotten,
 * some wait for their answer, and dialogs hand back a future that is filled when the dialog
 * closes. The window, bridge and shortcut pointers are borrowed through attach and cleared by
 * close, so each task tests its pointer when it runs, not when it is posted.
 */
#include "platform/gtk_platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "app/startup/restart.h"
#include "app/window/main_window.h"
#include "platform/dialog_service.h"
#include "platform/main_thread.h"

namespace ostrel::platform {
namespace {

// What the main thread's work answers once the application is quitting.
constexpr char kClosingText[] = "The application is closing";

// The constructor calls this once and keeps the result, error included. Linux adds " (deleted)" to
// this link's target once the running file is removed or replaced, so a later reading might not
// name a usable path.
Result<std::filesystem::path> read_executable_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return failure("Could not resolve the executable path: " + error.message());
  return path;
}

// Runs a dialog on the main thread; the future answers when it closes.
template <class Options, class Show>
DialogResult run_dialog(GtkMainWindow*& window, const Options& options, Show show) {
  // Shared because a std::function must be copyable and a promise is not; both the posted task and
  // the dialog's callback hold it.
  auto promise = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
  DialogResult future = promise->get_future();
  // The window pointer is captured by reference, so the task sees its value at the time it runs,
  // which is null after close. The options are copied, as the caller may have returned by then.
  post_to_main([&window, options, show, promise] {
    GtkWindow* parent = window ? window->window() : nullptr;
    show(parent, options, [promise](std::optional<std::filesystem::path> chosen) {
      promise->set_value(std::move(chosen));
    });
  });
  return future;
}

}  // namespace

GtkPlatform::GtkPlatform(AppState& state, std::vector<std::string> args)
    : state_(state), args_(std::move(args)), executable_(read_executable_path()), tray_(AppHandle{*this, state}) {}

void GtkPlatform::attach(GtkMainWindow* window, Bridge* bridge, ShortcutService* shortcut) {
  window_ = window;
  bridge_ = bridge;
  shortcut_ = shortcut;
}

void GtkPlatform::close() {
  close_main_thread_queue();
  // Any task that still runs after this finds null pointers and does nothing with them.
  attach(nullptr, nullptr, nullptr);
  tray_.close();
}

void GtkPlatform::emit_event(const std::string& name, const nlohmann::json& payload) {
  post_to_main([this, name, payload] {
    if (bridge_) bridge_->emit(name, payload);
  });
}

Status GtkPlatform::post_to_main_thread(std::function<void()> task) {
  if (!post_to_main(std::move(task))) return failure(kClosingText);
  return {};
}

bool GtkPlatform::on_main_thread() const { return platform::on_main_thread(); }

DialogResult GtkPlatform::open_file_dialog(const OpenFileOptions& options) {
  return run_dialog(window_, options, show_open_file_dialog);
}

DialogResult GtkPlatform::save_file_dialog(const SaveFileOptions& options) {
  return run_dialog(window_, options, show_save_file_dialog);
}

DialogResult GtkPlatform::pick_folder_dialog(const PickFolderOptions& options) {
  return run_dialog(window_, options, show_pick_folder_dialog);
}

Status GtkPlatform::refresh_tray() { return tray_.refresh(); }

void GtkPlatform::unregister_all_shortcuts() {
  // The lambda returns true only to give wait_on_main a value; the result is ignored.
  wait_on_main(
      [this] {
        if (shortcut_) shortcut_->unregister_all();
        return true;
      },
      false);
}

Status GtkPlatform::register_shortcut(const std::string& accelerator) {
  // The accelerator is captured by reference, which holds only as long as wait_on_main does not
  // return before the task has finished with it.
  return wait_on_main(
      [this, &accelerator]() -> Status {
        if (!shortcut_) return failure("The global shortcut service is not running");
        return shortcut_->register_accelerator(accelerator);
      },
      Status(failure(kClosingText)));
}

Status GtkPlatform::restart_app() { return startup::restart_app_body(handle()); }

Status GtkPlatform::restart_process() {
  if (!executable_.ok()) {
    std::fprintf(stderr, "Restart failed: %s\n", executable_.error().c_str());
    return failure(executable_.error());
  }
  // The pointers lead into args_, whose strings outlive the call, and execv needs the null entry
  // to find the end of the list.
  std::vector<char*> argv;
  for (std::string& arg : args_) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // execv drops whatever is still in stdio buffers, so all output streams are written out first.
  std::fflush(nullptr);
  // Replacing the process image closes the session-bus connection (close on
  // exec), so the new image takes the single-instance name over cleanly.
  execv(executable_.value().c_str(), argv.data());
  // Reached only when execv failed, since on success it does not return. errno is read at once,
  // before fprintf can change it.
  const std::string reason = std::strerror(errno);
  std::fprintf(stderr, "Restart failed: %s\n", reason.c_str());
  return failure(reason);
}

// nullopt means unknown, not hidden: no window is attached, its widget is gone, or the main thread
// gave no answer.
std::optional<bool> GtkPlatform::main_window_visible() {
  return wait_on_main([this]() -> std::optional<bool> { return window_ ? window_->is_visible() : std::nullopt; },
                      std::optional<bool>());
}

void GtkPlatform::show_main_window(EventTime time) {
  post_to_main([this, time] {
    if (window_) window::show_main_window(*window_, time);
  });
}

Result<std::filesystem::path> GtkPlatform::executable_path() { return executable_; }

}  // namespace ostrel::platform
