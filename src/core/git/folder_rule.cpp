/*
 * Builds a conditional-include key that covers a folder regardless of letter case, and draws from
 * a config listing the next pair whose value starts with a prefix, whatever its key.
 */
#include "core/git/folder_rule.h"

#include "core/git/git_config.h"

namespace ostrel {

std::string folder_rule_key(std::string_view normal_folder) {
  return "includeIf.gitdir/i:" + std::string(normal_folder) + "/.path";
}

std::optional<FolderRule> next_managed_folder_rule(std::string_view& listing, std::string_view prefix) {
  while (auto item = next_config_listing_item(listing)) {
    if (item->value.starts_with(prefix)) return FolderRule{std::move(item->key), std::move(item->value)};
  }
  return std::nullopt;
}

}  // namespace ostrel
