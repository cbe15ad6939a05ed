/*
 * Builds a folder's conditional-include key, and consumes a config listing until a pair has both
 * such a key and the wanted value prefix.
 */
#include "core/git/folder_rule_entry.h"

#include "core/git/git_config.h"

namespace ostrel::git {

std::string folder_rule_key(std::string_view normal_folder) {
#ifdef _WIN32
  return "includeIf.gitdir/i:" + std::string(normal_folder) + "/.path";
#else
  return "includeIf.gitdir:" + std::string(normal_folder) + "/.path";
#endif
}

std::optional<FolderRule> next_managed_folder_rule(std::string_view& listing, std::string_view prefix) {
  while (auto item = next_config_listing_item(listing)) {
    // git lists section names in lower case, so the "includeIf" written above comes back as
    // "includeif".
    bool rule = item->key.starts_with("includeif.") && item->key.ends_with(".path");
    if (rule && item->value.starts_with(prefix)) return FolderRule{std::move(item->key), std::move(item->value)};
  }
  return std::nullopt;
}

}  // namespace ostrel::git
