#pragma once
// Ids of stored profiles. A hand-merged "profiles.json" can hold one id
// twice; every command, the tray and the page tell profiles apart by id, so
// a repeat would make a delete or an edit of one reach the other too.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/profile.h"

namespace ostrel::store {

// An id in the form the page gives new and imported profiles (a version 4
// UUID as crypto.randomUUID writes it: lower-case hexadecimal digits in
// groups of 8-4-4-4-12) made of the 128 bits given.
std::string uuid_text(std::uint64_t high, std::uint64_t low);

struct FreshId {
  std::string name;  // the profile's name as stored
  std::string old_id;
  std::string new_id;
};

// Gives every profile whose id an earlier profile of the list already has a
// fresh id of its own, keeping the first one and the list's order. The
// fresh id depends only on the list, so every reading of one file gives the
// same ids until a save stores them.
std::vector<FreshId> give_repeated_ids_fresh_ones(std::vector<model::Profile>& profiles);

}  // namespace ostrel::store
