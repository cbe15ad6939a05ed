#pragma once
// Record arguments: "profiles", "profile" and "settings".

#include <optional>
#include <string_view>
#include <vector>

#include "app/commands/dispatcher.h"
#include "core/model/app_settings.h"
#include "core/model/profile.h"
#include "core/model/update_profile_input.h"

namespace ostrel::commands {

std::optional<std::vector<Profile>> read_profiles_arg(const nlohmann::json& args, std::string_view command,
                                                      CommandOutcome* refusal);
std::optional<UpdateProfileInput> read_update_input_arg(const nlohmann::json& args, std::string_view command,
                                                        CommandOutcome* refusal);
std::optional<AppSettings> read_settings_arg(const nlohmann::json& args, std::string_view command,
                                             CommandOutcome* refusal);

}  // namespace ostrel::commands
