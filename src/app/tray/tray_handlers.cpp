/*
 * Turns tray and shortcut input into window calls, page events and profile activations. A profile
 * chosen in the menu is looked up on the caller's thread under the busy flag, then moves with that
 * flag into a job on the blocking pool, which applies it and reports the result. Quitting is only
 * returned to the caller, never done here.
 */
#include "app/tray/tray_handlers.h"

#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/task_pool.h"
#include "app/commands/write_gate.h"
#include "app/tray/tray_menu.h"
#include "core/git/activation.h"
#include "core/git/config_entries.h"
#include "core/store/profile_store.h"

namespace ostrel::tray {
namespace {

void toast(AppHandle app, const std::string& text) { app.platform.emit_event("tray-toast", nlohmann::json(text)); }

void start_profile_activation(AppHandle app, std::string_view profile_id) {
  // The guard is gone, and the flag free, before a refusal is told.
  Status started = [&]() -> Status {
    // Claimed before the profiles are read, so a refused request reads nothing; each early return
    // below frees the flag again.
    BusyGuard busy(app.state);
    if (!busy.held()) return failure("Another operation is in progress");
    auto stored = store::load_profiles();
    if (!stored) return failure("Failed to load profiles: " + stored.error());
    const std::vector<model::Profile>& profiles = stored.value();
    const model::Profile* chosen = nullptr;
    for (const model::Profile& profile : profiles) {
      if (profile.id == profile_id) {
        // Points into the loaded list, which ends with this lambda, so the job gets its own input
        // and name.
        chosen = &profile;
        break;
      }
    }
    if (!chosen) return failure("Profile not found");
    // The worker owns the flag from here; a job the pool drops unrun frees
    // it as it is destroyed.
    struct Job {
      model::UpdateProfileInput input;
      std::string name;
      BusyGuard busy;
    };
    // Behind a shared pointer, copies of the pool's lambda share one Job and so one guard.
    auto job = std::make_shared<Job>(Job{git::update_input_from_profile(*chosen), chosen->name, std::move(busy)});
    commands::blocking_pool().submit([job, app] {
      // Quitting waits for the whole activation, its reports included.
      (void)commands::write_gate().run([&] {
        // Moves the Job's contents out, so the lambda is good for a single run.
        activate_profile_from_tray(std::move(job->input), std::move(job->name), app, std::move(job->busy));
      });
    });
    return {};
  }();
  if (!started) toast(app, started.error());
}

}  // namespace

TrayMenuOutcome on_tray_menu_event(AppHandle app, std::string_view item_id, EventTime time) {
  if (item_id == kTrayShowId) {
    app.platform.show_main_window(time);
  } else if (item_id == kTrayQuitId) {
    return TrayMenuOutcome::kQuit;
  } else if (item_id.starts_with(kTrayProfilePrefix)) {
    // Cuts the prefix off: "profile:abc" activates the id "abc".
    start_profile_activation(app, item_id.substr(std::string_view(kTrayProfilePrefix).size()));
  }
  return TrayMenuOutcome::kNothing;
}

void activate_profile_from_tray(model::UpdateProfileInput input, std::string name, AppHandle app, BusyGuard busy) {
  Result<std::optional<std::string>> applied = failure("");
  {
    // Moved into this block so that the flag is free before the reports below; a page that answers
    // "profile-activated" with another operation then does not find it held by this one.
    BusyGuard held = std::move(busy);
    try {
      applied = git::activate_profile(input, store::load_profiles_if_readable, process::system_process_runner());
    } catch (...) {
      // Only allocation can throw here; the activation failed without a text.
      applied = failure("");
    }
  }

  if (applied.ok()) {
    app.platform.emit_event("profile-activated", nlohmann::json(name));
    toast(app, "Git profile activated: " + name);
    // An activation can succeed and still carry a warning, which follows the success message.
    if (const std::optional<std::string>& warning = applied.value()) toast(app, *warning);
    (void)app.platform.refresh_tray();
    return;
  }
  // An empty error text, as after the caught exception, gets a general sentence so the message is
  // never blank.
  std::string text = applied.error().empty() ? "Could not activate profile" : applied.error();
  app.platform.show_main_window(kNoEventTime);
  toast(app, text);
}

void on_tray_icon_event(AppHandle app, const TrayIconEvent& event) {
  if (event.double_click) app.platform.show_main_window(event.time);
}

void on_global_shortcut(AppHandle app, ShortcutKeyState state, EventTime time) {
  // Ignoring the release makes one press and release act once.
  if (state != ShortcutKeyState::kPressed) return;
  app.platform.show_main_window(time);
  app.platform.emit_event("quick-switch", nullptr);
}

}  // namespace ostrel::tray
