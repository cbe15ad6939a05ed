#include "core/git/overridden_values.h"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/git/git_command.h"
#include "core/git/git_config.h"
#include "core/text/utf8.h"

namespace ostrel::git {
namespace {

// The value Git uses for a key and the file it comes from.
struct Effective {
  std::optional<std::string> value;  // none: the bare key, set without "="
  std::string file;
};

std::optional<std::string_view> next_piece(std::string_view& listing) {
  if (listing.empty()) return std::nullopt;
  size_t end = listing.find('\0');
  std::string_view piece = listing.substr(0, end);
  listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
  return piece;
}

// "<origin>\0<key>\n<value>\0..." with the later entry of a key winning.
std::unordered_map<std::string, Effective> effective_values(std::string_view listing) {
  std::unordered_map<std::string, Effective> values;
  while (auto origin = next_piece(listing)) {
    std::optional<std::string_view> piece = next_piece(listing);
    if (!piece) break;
    std::string entry = text::to_valid_utf8(*piece);
    std::string file = text::to_valid_utf8(*origin);
    if (file.starts_with("file:")) file.erase(0, 5);
    size_t line_feed = entry.find('\n');
    if (line_feed == std::string::npos) {
      values[entry] = {std::nullopt, std::move(file)};
    } else {
      values[entry.substr(0, line_feed)] = {entry.substr(line_feed + 1), std::move(file)};
    }
  }
  return values;
}

}  // namespace

std::vector<std::string> overridden_value_warnings(const std::vector<ConfigEntry>& written, process::ProcessRunner& runner) {
  process::RunResult run = git_list_global_origins(runner);
  if (!process::succeeded(run)) return {};
  const std::unordered_map<std::string, Effective> values = effective_values(run.value().out);
  std::vector<std::string> warnings;
  for (const ConfigEntry& entry : written) {
    auto it = values.find(listed_config_key(entry.key));
    // A written value that is not listed at all was not read back; nothing to say.
    if (it == values.end() || (entry.value && it->second.value == entry.value)) continue;
    warnings.push_back(entry.key + " is overridden by " + it->second.file);
  }
  return warnings;
}

}  // namespace ostrel::git
