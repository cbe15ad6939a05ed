#pragma once
// The "core.sshCommand" value that makes Git use one private key, and the
// key path taken back out of a live command.

#include <string>
#include <string_view>

#include "core/base/result.h"

namespace ostrel::git {

// "ssh -i '<expanded path>' -o IdentitiesOnly=yes" for an existing key file,
// or the key rule's message; a home folder holding a single quote is refused
// because the path is quoted with single quotes.
Result<std::string> ssh_command_for_key(std::string_view key_path);

// The key path named by the command's "-i", or "" when there is none.
std::string ssh_key_from_command(std::string_view command);

}  // namespace ostrel::git
