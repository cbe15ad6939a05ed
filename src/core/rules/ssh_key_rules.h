#pragma once
// Rules for the SSH private key path of a profile.

#include <string_view>

#include "core/base/result.h"

namespace ostrel::rules {

// Syntax only: the file need not exist. Refuses anything a shell or ssh's
// option parser could read as more than one path.
Status validate_ssh_key_syntax(std::string_view path);

// The syntax rule, then: after "~/" expansion the path must be absolute and
// name an existing file that is not a folder (links followed).
Status validate_ssh_key_file(std::string_view path);

}  // namespace ostrel::rules
