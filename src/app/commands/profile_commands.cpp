// get_profiles, save_profiles, update_profile, get_active_profile.

#include "app/commands/command_args.h"
#include "app/commands/commands.h"
#include "app/commands/record_args.h"
#include "app/commands/task_pool.h"
#include "core/git/activation.h"
#include "core/git/folder_rules.h"
#include "core/git/live_identity.h"
#include "core/model/answers.h"
#include "core/store/profile_store.h"

namespace ostrel::commands {

CommandOutcome get_profiles(const nlohmann::json&, AppHandle) {
  auto worker = spawn_blocking([] { return store::load_profiles(); });
  auto joined = join_worker(worker);
  if (!joined.ok()) return reject_text(joined.error());
  return resolve_json(model::profiles_to_json(joined.value()));
}

// Two failures are kept apart: an unwritten profiles file refuses the call, while failed folder
// rules only raise a toast, since the profiles are already saved.
CommandOutcome save_profiles(const nlohmann::json& args, AppHandle app) {
  auto profiles = read_profiles_arg(args, "save_profiles");
  if (!profiles) return reject_text(profiles.error());

  // Stored: how the folder rules went, whose failure is only a notice.
  auto worker = spawn_blocking([list = std::move(profiles).value()]() -> Result<Status> {
    // The file is written first, so folder rules are never synced from a list that failed to save.
    if (Status written = store::write_profiles_file(list); !written) return failure(std::move(written).error());
    return git::sync_folder_rules(list);
  });
  auto joined = join_worker(worker);
  if (!joined.ok()) return reject_text(joined.error());
  // The outer result was checked above; this inner Status is the folder rules' own.
  if (const Status& synced = joined.value(); !synced.ok()) {
    app.platform.emit_event("tray-toast", nlohmann::json("Folder rules: " + synced.error()));
  }
  (void)app.platform.refresh_tray();
  return resolve_null();
}

// Only unreadable arguments are refused. A busy state or a failed activation is answered normally,
// with the error field filled.
CommandOutcome update_profile(const nlohmann::json& args, AppHandle app) {
  auto input = read_update_input_arg(args, "update_profile");
  if (!input) return reject_text(input.error());

  model::UpdateProfileAnswer answer;
  {
    // The guard spans both the start and the join of the worker, so a second activation is turned
    // away until this one has finished.
    BusyGuard busy(app.state);
    if (!busy.held()) {
      answer.error = "Another operation is in progress";
      return resolve_json(model::update_profile_answer_to_json(answer));
    }
    auto worker = spawn_blocking([in = std::move(input).value()] {
      return git::activate_profile(in, store::load_profiles_if_readable, process::system_process_runner());
    });
    Result<std::optional<std::string>> joined = join_worker(worker);
    answer.success = joined.ok();
    if (joined.ok()) {
      // A successful activation can still carry a warning; without one this stays empty.
      answer.warning = std::move(joined).value();
    } else {
      answer.error = std::move(joined).error();
    }
  }
  // Placed after the inner block so that the guard is already released when the tray refreshes.
  if (answer.success) (void)app.platform.refresh_tray();
  return resolve_json(model::update_profile_answer_to_json(answer));
}

CommandOutcome get_active_profile(const nlohmann::json&, AppHandle app) {
  // Git's configuration is not read while another operation holds the busy state, as it might be
  // seen half changed; the page gets a progress flag instead.
  if (app.state.is_busy()) {
    model::ActiveProfileAnswer answer;
    answer.processing_in_progress = true;
    return resolve_json(model::active_profile_answer_to_json(answer));
  }
  auto worker = spawn_blocking([] {
    model::ActiveProfileAnswer answer = git::read_live_git_config();
    auto stored = store::load_profiles();
    std::vector<model::Profile> profiles;
    // A store that can't be loaded leaves the list empty, so the live identity is still answered,
    // just without a stored match.
    if (stored) profiles = std::move(stored).value();
    if (auto match = git::find_matching_profile(profiles, answer)) answer.matched_profile_id = match->id;
    return answer;
  });
  auto joined = join_worker(worker);
  // A failed worker becomes an answer with its error flag set, not a refusal, and the worker's own
  // text is not passed on.
  if (!joined.ok()) {
    model::ActiveProfileAnswer answer;
    answer.error = true;
    answer.message = "Could not retrieve profile information";
    return resolve_json(model::active_profile_answer_to_json(answer));
  }
  return resolve_json(model::active_profile_answer_to_json(joined.value()));
}

}  // namespace ostrel::commands
