#pragma once
// The editor names a profile offers and the "core.editor" commands they
// stand for, both ways.

#include <string>
#include <string_view>

namespace ostrel::git {

// The command written for a trimmed editor name; unknown names stand for themselves.
std::string editor_config_value(std::string_view editor);

// The editor name a live "core.editor" value stands for; whole-text,
// case-sensitive, untrimmed. "subl -n -w" reads back as "subl", never "sublime".
std::string editor_from_config_value(std::string_view value);

}  // namespace ostrel::git
