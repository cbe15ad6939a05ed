#include "app/commands/stored_profiles.h"

#include "core/store/profile_store.h"

namespace ostrel::commands {

git::ProfilesLoader stored_profiles() {
  return []() -> std::optional<std::vector<model::Profile>> {
    Result<std::vector<model::Profile>> loaded = store::load_profiles();
    if (!loaded.ok()) return std::nullopt;
    return std::move(loaded).value();
  };
}

}  // namespace ostrel::commands
