/*
 * Finds and checks the arguments of a command and builds its outcome. Lookups go through find_arg,
 * and read_text_arg adds a type check on top, so a failure already carries the full message naming
 * command and key. Successful outcomes hold JSON text, while rejections hold plain text.
 */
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

// The text passes through unchecked, so a plain string must go through json_string first.
CommandOutcome resolve_json(std::string compact_json) { return compact_json; }
CommandOutcome reject_text(std::string_view text) { return failure(std::string(text)); }
CommandOutcome resolve_null() { return std::string("null"); }

// The pointer refers into args and is valid only while args lives unchanged. Arguments that are
// not an object count as lacking the key.
Result<const nlohmann::json*> find_arg(const nlohmann::json& args, std::string_view command, std::string_view key) {
  if (args.is_object()) {
    auto it = args.find(std::string(key));
    if (it != args.end()) return &*it;
  }
  return failure(missing_key_text(command, key));
}

std::string type_message(const nlohmann::json& found, std::string_view expectation) {
  return json::invalid_type_message(json::describe_value(found), expectation);
}

std::string json_string(std::string_view text) {
  std::string out;
  json::append_json_string(out, text);
  return out;
}

Result<std::string> read_text_arg(const nlohmann::json& args, std::string_view command, std::string_view key) {
  Result<const nlohmann::json*> found = find_arg(args, command, key);
  if (!found) return failure(std::move(found).error());
  const nlohmann::json& value = *found.value();
  // A key present with null lands here as a wrong type, not as missing.
  if (!value.is_string()) return failure(invalid_args_text(command, key, type_message(value, "a string")));
  return value.get<std::string>();
}

}  // namespace ostrel::commands
