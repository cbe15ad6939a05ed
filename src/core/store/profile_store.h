#pragma once
// The stored profile list, "profiles.json" in the data folder. No cache and no
// partial update: every load reads the whole file, every write replaces it.
//
// Thread-safety: no lock is taken; a concurrent reader sees the whole old or
// the whole new list (write_atomic), and of two writers the later one wins.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/model/profile.h"

namespace ostrel::store {

inline constexpr std::size_t kMaxProfilesFileBytes = 5'242'880;
inline constexpr std::size_t kMaxStoredProfiles = 500;

// The stored list in file order; an empty list when there is no file. Drops
// (in memory only) every "pushDefault" that is_valid_push_default refuses,
// and gives a profile whose id an earlier one has a fresh id (in memory
// only, the same at every reading; the next save stores it), said once on
// standard error.
Result<std::vector<model::Profile>> load_profiles();

// load_profiles, with nothing when the list cannot be read: what the folder
// rules are worked out from, since an unreadable list must leave them as they are.
std::optional<std::vector<model::Profile>> load_profiles_if_readable();

// Checks the list (count, every profile, folder collisions) and only then
// replaces the file; on any failure the old file stays as it was.
Status write_profiles_file(std::vector<model::Profile> profiles);

// Every field rule of one profile, in a fixed order; the first failure wins.
Status validate_profile(const model::Profile& profile);

// No folder may be bound twice (compared by normal form, lower-cased).
Status validate_folder_rules(const std::vector<model::Profile>& profiles);

// "Failed to parse profiles: " + the reader's message.
std::string profiles_parse_error(std::string_view reader_message);

// Makes "pushDefault" absent where is_valid_push_default refuses it.
void drop_invalid_push_defaults(std::vector<model::Profile>& profiles);

}  // namespace ostrel::store
