#pragma once
// The stored profile list as the Git engine asks for it: read when the
// engine holds the global configuration's write lock, so a list read before
// a save's own sync is never applied after it.

#include "core/git/folder_rules.h"

namespace ostrel::commands {

// Loads "profiles.json"; none when it cannot be read.
git::ProfilesLoader stored_profiles();

}  // namespace ostrel::commands
