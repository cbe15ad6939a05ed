#pragma once
// Reading a command's arguments from the page's argument object.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/commands/dispatcher.h"

namespace ostrel::commands {

// The refusal texts shared by every command.
std::string missing_key_text(std::string_view command, std::string_view key);
std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view message);

// Outcomes.
CommandOutcome resolve_json(std::string compact_json);
CommandOutcome reject_text(std::string_view text);
CommandOutcome resolve_null();

// The value under `key`, or the missing-key refusal in *refusal.
const nlohmann::json* find_arg(const nlohmann::json& args, std::string_view command, std::string_view key,
                               CommandOutcome* refusal);

// A JSON string argument; null or any other kind is refused with the type message.
std::optional<std::string> read_text_arg(const nlohmann::json& args, std::string_view command,
                                         std::string_view key, CommandOutcome* refusal);

// "invalid type: <what was found>, expected <expectation>".
std::string type_message(const nlohmann::json& found, std::string_view expectation);

// A text as a compact JSON string.
std::string json_string(std::string_view text);

}  // namespace ostrel::commands
