/*
 * Turns a command's arguments into model records: find_arg locates the value, its JSON kind is
 * checked where the model reader needs a certain one, and the reader does the rest. A find_arg
 * failure is passed on unchanged, being a full refusal text already, while a reader's error gains
 * the command and key in accept.
 */
#include "app/commands/record_args.h"

#include "app/commands/command_args.h"

namespace ostrel::commands {
namespace {

template <class T>
Result<T> accept(Result<T> read, std::string_view command, std::string_view key) {
  if (!read) return failure(invalid_args_text(command, key, read.error()));
  return read;
}

}  // namespace

Result<std::vector<model::Profile>> read_profiles_arg(const nlohmann::json& args, std::string_view command) {
  constexpr std::string_view kKey = "profiles";
  Result<const nlohmann::json*> found = find_arg(args, command, kKey);
  if (!found) return failure(std::move(found).error());
  const nlohmann::json& value = *found.value();
  // Must come before get_ref, which throws when the value is of another kind.
  if (!value.is_array()) return failure(invalid_args_text(command, kKey, type_message(value, "a sequence")));
  return accept(model::profiles_from_value_ref(value.get_ref<const json::JsonArray&>()), command, kKey);
}

Result<model::UpdateProfileInput> read_update_input_arg(const nlohmann::json& args, std::string_view command) {
  constexpr std::string_view kKey = "profile";
  Result<const nlohmann::json*> found = find_arg(args, command, kKey);
  if (!found) return failure(std::move(found).error());
  // No kind check is needed here, as the reader takes the whole value.
  return accept(model::update_profile_input_from_value_ref(*found.value()), command, kKey);
}

Result<model::AppSettings> read_settings_arg(const nlohmann::json& args, std::string_view command) {
  constexpr std::string_view kKey = "settings";
  Result<const nlohmann::json*> found = find_arg(args, command, kKey);
  if (!found) return failure(std::move(found).error());
  const nlohmann::json& value = *found.value();
  // Settings may come as an object or as an array, each with its own reader; any other kind, such
  // as a string or null, falls through to the type message.
  if (value.is_object()) {
    return accept(model::app_settings_from_value_ref_object(value.get_ref<const json::JsonObject&>()), command, kKey);
  }
  if (value.is_array()) {
    return accept(model::app_settings_from_value_ref_array(value.get_ref<const json::JsonArray&>()), command, kKey);
  }
  return failure(invalid_args_text(command, kKey, type_message(value, model::app_settings_expecting())));
}

}  // namespace ostrel::commands
