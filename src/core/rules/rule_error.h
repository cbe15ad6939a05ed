#pragma once

#include <optional>
#include <string>

namespace ostrel {

// nullopt = the value passes, otherwise the one message for the user.
using RuleError = std::optional<std::string>;

}  // namespace ostrel
