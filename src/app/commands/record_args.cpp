#include "app/commands/record_args.h"

#include "app/commands/command_args.h"

namespace ostrel::commands {
namespace {

template <class T>
std::optional<T> accept(Result<T> read, std::string_view command, std::string_view key, CommandOutcome* refusal) {
  if (!read) {
    *refusal = reject_text(invalid_args_text(command, key, read.error()));
    return std::nullopt;
  }
  return std::move(read).value();
}

}  // namespace

std::optional<std::vector<Profile>> read_profiles_arg(const nlohmann::json& args, std::string_view command,
                                                      CommandOutcome* refusal) {
  constexpr std::string_view kKey = "profiles";
  const nlohmann::json* value = find_arg(args, command, kKey, refusal);
  if (!value) return std::nullopt;
  if (!value->is_array()) {
    *refusal = reject_text(invalid_args_text(command, kKey, type_message(*value, "a sequence")));
    return std::nullopt;
  }
  return accept(profiles_from_value_ref(value->get_ref<const json::JsonArray&>()), command, kKey, refusal);
}

std::optional<UpdateProfileInput> read_update_input_arg(const nlohmann::json& args, std::string_view command,
                                                        CommandOutcome* refusal) {
  constexpr std::string_view kKey = "profile";
  const nlohmann::json* value = find_arg(args, command, kKey, refusal);
  if (!value) return std::nullopt;
  return accept(update_profile_input_from_value_ref(*value), command, kKey, refusal);
}

std::optional<AppSettings> read_settings_arg(const nlohmann::json& args, std::string_view command,
                                             CommandOutcome* refusal) {
  constexpr std::string_view kKey = "settings";
  const nlohmann::json* value = find_arg(args, command, kKey, refusal);
  if (!value) return std::nullopt;
  if (value->is_object()) {
    return accept(app_settings_from_value_ref_object(value->get_ref<const json::JsonObject&>()), command, kKey, refusal);
  }
  if (value->is_array()) {
    return accept(app_settings_from_value_ref_array(value->get_ref<const json::JsonArray&>()), command, kKey, refusal);
  }
  *refusal = reject_text(invalid_args_text(command, kKey, type_message(*value, app_settings_expecting())));
  return std::nullopt;
}

}  // namespace ostrel::commands
