#pragma once
// The command bodies. Each reads its arguments, does its work (handing
// blocking work to the blocking pool) and returns the one outcome. They run
// on a command thread, never on the main thread.

#include <nlohmann/json.hpp>

#include "app/app_handle.h"
#include "app/commands/dispatcher.h"

namespace ostrel::commands {

CommandOutcome get_profiles(const nlohmann::json& args, AppHandle app);
CommandOutcome save_profiles(const nlohmann::json& args, AppHandle app);
CommandOutcome update_profile(const nlohmann::json& args, AppHandle app);
CommandOutcome get_active_profile(const nlohmann::json& args, AppHandle app);

CommandOutcome get_settings(const nlohmann::json& args, AppHandle app);
CommandOutcome save_settings(const nlohmann::json& args, AppHandle app);

CommandOutcome import_profiles_file(const nlohmann::json& args, AppHandle app);
CommandOutcome export_profiles(const nlohmann::json& args, AppHandle app);
CommandOutcome select_directory(const nlohmann::json& args, AppHandle app);
CommandOutcome select_ssh_key_file(const nlohmann::json& args, AppHandle app);

CommandOutcome test_ssh_connection(const nlohmann::json& args);
CommandOutcome fetch_update_channel(const nlohmann::json& args);
CommandOutcome open_external_url(const nlohmann::json& args);

}  // namespace ostrel::commands
