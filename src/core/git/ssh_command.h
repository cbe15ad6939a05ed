#pragma once
// The "core.sshCommand" value that makes Git use one private key, and the
// key path taken back out of a live command.

#include <string>
#include <string_view>

#include "core/base/result.h"

namespace ostrel::git {

// Whether the key file must exist for its command to be given.
enum class SshKeyFile { must_exist, may_be_missing };

// "ssh -i '<expanded path>' -o IdentitiesOnly=yes" for an existing key file
// (with may_be_missing, for any path the key rule's syntax allows), or the
// key rule's message; a home folder holding a single quote is refused
// because the path is quoted with single quotes.
Result<std::string> ssh_command_for_key(std::string_view key_path, SshKeyFile key_file = SshKeyFile::must_exist);

// The key path named by the command's "-i", or "" when there is none.
std::string ssh_key_from_command(std::string_view command);

}  // namespace ostrel::git
