#pragma once
// Reading a command's arguments from the page's argument object.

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

// The value under `key` (never null), or the missing-key refusal.
Result<const nlohmann::json*> find_arg(const nlohmann::json& args, std::string_view command, std::string_view key);

// A JSON string argument; null or any other kind is refused with the type message.
Result<std::string> read_text_arg(const nlohmann::json& args, std::string_view command, std::string_view key);

// "invalid type: <what was found>, expected <expectation>".
std::string type_message(const nlohmann::json& found, std::string_view expectation);

// A text as a compact JSON string.
std::string json_string(std::string_view text);

}  // namespace ostrel::commands
