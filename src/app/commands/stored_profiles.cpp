/*
 * Hands out the store's load function itself; calling stored_profiles() reads nothing.
 */
#include "app/commands/stored_profiles.h"

#include "core/store/profile_store.h"

namespace ostrel::commands {

git::ProfilesLoader stored_profiles() {
  return store::load_profiles_if_readable;
}

}  // namespace ostrel::commands
