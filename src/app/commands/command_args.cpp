#include "app/commands/command_args.h"

#include "core/json/messages.h"
#include "core/json/value.h"
#include "core/json/writer.h"

namespace ostrel::commands {

std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view message) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " +
         std::string(message);
}

CommandOutcome resolve_json(std::string compact_json) { return {true, std::move(compact_json)}; }
CommandOutcome reject_text(std::string_view text) { return {false, json_string(text)}; }
CommandOutcome resolve_null() { return {true, "null"}; }

const nlohmann::json* find_arg(const nlohmann::json& args, std::string_view command, std::string_view key,
                               CommandOutcome* refusal) {
  if (args.is_object()) {
    auto it = args.find(std::string(key));
    if (it != args.end()) return &*it;
  }
  *refusal = reject_text(missing_key_text(command, key));
  return nullptr;
}

std::string type_message(const nlohmann::json& found, std::string_view expectation) {
  return json::invalid_type_message(json::describe_value(found), expectation);
}

std::string json_string(std::string_view text) {
  std::string out;
  json::append_json_string(out, text);
  return out;
}

std::optional<std::string> read_text_arg(const nlohmann::json& args, std::string_view command,
                                         std::string_view key, CommandOutcome* refusal) {
  const nlohmann::json* value = find_arg(args, command, key, refusal);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    *refusal = reject_text(invalid_args_text(command, key, type_message(*value, "a string")));
    return std::nullopt;
  }
  return value->get<std::string>();
}

}  // namespace ostrel::commands
