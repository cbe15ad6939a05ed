#pragma once
// Record arguments: "profiles", "profile" and "settings".

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/result.h"
#include "core/model/app_settings.h"
#include "core/model/profile.h"
#include "core/model/update_profile_input.h"

namespace ostrel::commands {

// Each is the record, or the refusal text.
Result<std::vector<model::Profile>> read_profiles_arg(const nlohmann::json& args, std::string_view command);
Result<model::UpdateProfileInput> read_update_input_arg(const nlohmann::json& args, std::string_view command);
Result<model::AppSettings> read_settings_arg(const nlohmann::json& args, std::string_view command);

}  // namespace ostrel::commands
