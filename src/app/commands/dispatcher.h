#pragma once
// Entry point for every command call from the page.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_handle.h"
#include "core/base/result.h"

namespace ostrel::commands {

// One outcome of a command call: the answer as compact JSON text, or the
// text the call was refused with.
using CommandOutcome = Result<std::string>;

// The outcome as the page receives it: the answer, or the refusal as a JSON
// string ("\"No profiles to export\"").
std::string outcome_json(const CommandOutcome& outcome);

// Called at most once per handled call, from a command thread, never from
// inside dispatch_command. Two kinds of call are never answered: a
// restart_app that works (the process restarts; one that fails is answered)
// and a write (an activation or a save) that the quit gate refuses once the
// application is quitting. Every other handled call is answered exactly once.
using Responder = std::function<void(CommandOutcome)>;

// Starts the named command on the command run time and returns at once.
// False when `name` is not one of the known commands; the caller then
// rejects with "Command " + name + " not found" (see not_found_rejection).
bool dispatch_command(const std::string& name, nlohmann::json args, AppHandle app, Responder respond);

// The rejection outcome for an unknown command name.
CommandOutcome not_found_rejection(const std::string& name);

}  // namespace ostrel::commands
