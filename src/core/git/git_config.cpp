/*
 * Turns git's NUL-separated listings into pairs or a map, and wraps single reads and writes of the
 * global configuration. Readings share one path: git lists everything, next_config_listing_item
 * cuts off pair after pair, and the map keeps the last value of a key. Lookups therefore need the
 * key in the form git lists, which listed_config_key produces.
 */
#include "core/git/git_config.h"

#include "core/text/utf8.h"

namespace ostrel::git {

std::optional<ConfigListingItem> next_config_listing_item(std::string_view& listing) {
  while (!listing.empty()) {
    size_t end = listing.find('\0');
    std::string_view piece = listing.substr(0, end);
    // Without a NUL, end is npos and end + 1 would wrap to 0, leaving the view as it was and the
    // loop without an end.
    listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
    if (piece.empty()) continue;
    std::string text = text::to_valid_utf8(piece);
    size_t line_feed = text.find('\n');
    // git lists a key without a value as the bare key.
    if (line_feed == std::string::npos) continue;
    return ConfigListingItem{text.substr(0, line_feed), text.substr(line_feed + 1)};
  }
  return std::nullopt;
}

std::string listed_config_key(std::string_view key) {
  std::string listed(key);
  const size_t first_dot = listed.find('.');
  const size_t last_dot = listed.rfind('.');
  for (size_t i = 0; i < listed.size(); ++i) {
    char& c = listed[i];
    // "includeIf.gitdir:~/Work/.path" becomes "includeif.gitdir:~/Work/.path": the folder between
    // the first and last dot keeps its capital. A key with one dot has no such middle and is
    // lowered whole.
    bool named_by_git = first_dot == std::string::npos || i < first_dot || i > last_dot;
    if (named_by_git && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return listed;
}

GitConfigMap parse_git_config_listing(std::string_view listing) {
  GitConfigMap map;
  while (auto item = next_config_listing_item(listing)) map[std::move(item->key)] = std::move(item->value);
  return map;
}

GitConfigMap read_global_git_config(process::ProcessRunner& runner) {
  process::RunResult run = git_list_global(runner);
  // git exits non-zero without a global file; output that did arrive still counts.
  if (!run || (run.value().exit_code != 0 && run.value().out.empty())) return {};
  return parse_git_config_listing(run.value().out);
}

std::string config_map_get(const GitConfigMap& map, std::string_view key) {
  std::string lowered(key);
  // This lowers a subsection too, so it suits keys whose subsection has no capitals.
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  auto it = map.find(lowered);
  return it == map.end() ? std::string() : it->second;
}

std::optional<std::string> git_config_get_global(std::string_view key, process::ProcessRunner& runner) {
  GitConfigMap map = read_global_git_config(runner);
  // "user.signingKey" finds nothing here, because the map holds "user.signingkey".
  auto it = map.find(std::string(key));
  if (it == map.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

Status git_config_set_global(std::string_view key, std::string_view value, process::ProcessRunner& runner) {
  process::RunResult run = git_set_global(runner, key, value);
  if (!run) return failure(git_start_failure(run));
  if (run.value().exit_code != 0) return failure("git config --global " + std::string(key) + " failed");
  return {};
}

}  // namespace ostrel::git
