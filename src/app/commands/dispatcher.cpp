#include "app/commands/dispatcher.h"

#include <array>
#include <exception>
#include <string_view>

#include "app/commands/command_args.h"
#include "app/commands/commands.h"
#include "app/commands/task_pool.h"
#include "app/commands/write_gate.h"

namespace ostrel::commands {
namespace {

using Body = CommandOutcome (*)(const nlohmann::json&, AppHandle);

struct CommandRow {
  std::string_view name;
  Body body;            // nullptr: restart_app, answered only when the restart fails
  bool writes = false;  // an activation or a save, which quitting waits for
};

template <CommandOutcome (*F)(const nlohmann::json&)>
CommandOutcome without_app(const nlohmann::json& args, AppHandle) {
  return F(args);
}

constexpr std::array<CommandRow, 14> kCommands = {{
    {"get_profiles", get_profiles},
    {"save_profiles", save_profiles, true},
    {"update_profile", update_profile, true},
    {"get_active_profile", get_active_profile},
    {"get_settings", get_settings},
    {"save_settings", save_settings, true},
    {"import_profiles_file", import_profiles_file},
    {"export_profiles", export_profiles},
    {"select_directory", select_directory},
    {"select_ssh_key_file", select_ssh_key_file},
    {"test_ssh_connection", without_app<test_ssh_connection>},
    {"fetch_update_channel", without_app<fetch_update_channel>},
    {"open_external_url", without_app<open_external_url>},
    {"restart_app", nullptr},
}};

}  // namespace

std::string outcome_json(const CommandOutcome& outcome) {
  return outcome.ok() ? outcome.value() : json_string(outcome.error());
}

CommandOutcome not_found_rejection(const std::string& name) {
  return reject_text("Command " + name + " not found");
}

bool dispatch_command(const std::string& name, nlohmann::json args, AppHandle app, Responder respond) {
  const CommandRow* row = nullptr;
  for (const auto& candidate : kCommands) {
    if (candidate.name == name) row = &candidate;
  }
  if (!row) return false;

  Body body = row->body;
  const bool writes = row->writes;
  command_runtime().submit([body, writes, args = std::move(args), app, respond = std::move(respond)] {
    if (!body) {
      // A restart that works never comes back; one that comes back failed,
      // and the page must hear so rather than wait for good.
      if (Status restarted = app.platform.restart_app(); !restarted) {
        respond(reject_text("Restart failed: " + restarted.error()));
      }
      return;
    }
    // Commands report failures as values; this only guards against a page call left hanging.
    auto run = [&]() -> CommandOutcome {
      try {
        return body(args, app);
      } catch (const std::exception& e) {
        return reject_text(std::string("Command failed: ") + e.what());
      } catch (...) {
        return reject_text("Command failed");
      }
    };
    if (!writes) {
      respond(run());
      return;
    }
    // Once the application is quitting, a write not yet begun never begins.
    (void)write_gate().run([&] { respond(run()); });
  });
  return true;
}

}  // namespace ostrel::commands
