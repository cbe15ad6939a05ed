#pragma once
// Keeping a stored file that cannot be read before a write takes its place:
// it is renamed to "<name>.unreadable-<UTC time>" (for example
// "profiles.json.unreadable-20261217T061500Z") in its own folder, with "-2",
// "-3"... added when that name is taken, so no earlier copy is ever written over.

#include <chrono>
#include <filesystem>
#include <string>

#include "core/base/result.h"

namespace ostrel::store {

// Moves `file` aside and prints one line naming `reason` and the new name
// on standard error; the rename's error text when it cannot be moved.
Status move_aside(const std::filesystem::path& file, const std::string& reason);

// "20261217T061500Z"
std::string compact_utc_stamp(std::chrono::system_clock::time_point now);

}  // namespace ostrel::store
