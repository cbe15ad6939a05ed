#include "core/git/folder_rules.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "core/git/config_entries.h"
#include "core/git/folder_rule_entry.h"
#include "core/git/git_command.h"
#include "core/git/git_config.h"
#include "core/git/include_content.h"
#include "core/git/include_file_names.h"
#include "core/git/real_folder.h"
#include "core/rules/folder_path.h"
#include "core/store/data_folder.h"
#include "core/store/profile_store.h"
#include "core/store/stored_file.h"
#include "core/text/join.h"
#include "core/text/trim.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;

std::mutex& sync_mutex() {
  static std::mutex mutex;
  return mutex;
}

bool has_folders(const model::Profile& p) { return p.directories && !p.directories->empty(); }

bool path_exists(const fs::path& path) { return store::file_facts(path).ok(); }

// A rule as git lists it, for comparing the wanted rules with the listed ones.
using RuleId = std::pair<std::string, std::string>;

RuleId listed_id(const FolderRule& rule) { return {listed_config_key(rule.key), rule.value}; }

// What the include files of a sync ask of the global configuration.
struct IncludesOutcome {
  std::vector<FolderRule> rules;      // wanted, in order, each once
  std::set<RuleId> wanted;
  std::set<fs::path> files;           // include files that stay
  std::set<std::string> held_values;  // files left as they were: their rules stay too
  std::set<std::string> keys;         // the keys the written files set, as git lists them
  std::vector<std::string> warnings;
};

// Replaces the include files before any rule changes, so a bound folder
// always names a whole file. A file that cannot be written stays as it was.
IncludesOutcome write_include_files(process::ProcessRunner& runner, const fs::path& includes,
                                    const std::vector<model::Profile>& profiles, const std::vector<std::string>& stems) {
  IncludesOutcome out;
  size_t next_stem = 0;
  for (const model::Profile& profile : profiles) {
    if (!has_folders(profile)) continue;
    fs::path file = includes / (stems[next_stem++] + ".gitconfig");
    out.files.insert(file);
    // A file that cannot be built or written stays as it was, and so do its
    // rules: its folders never fall back to the global identity.
    Result<std::vector<ConfigEntry>> entries = include_entries(profile);
    Status replaced = entries.ok() ? replace_include_file(file, entries.value(), text::trim(profile.name), runner)
                                   : failure(std::move(entries).error());
    if (!replaced.ok()) {
      out.warnings.push_back(std::move(replaced).error());
      out.held_values.insert(to_forward_slashes(file));
      continue;
    }
    for (const ConfigEntry& entry : entries.value()) out.keys.insert(listed_config_key(entry.key));
    for (const std::string& folder : *profile.directories) {
      Result<std::string> normal = rules::normalize_folder_path(folder);
      if (!normal.ok()) {
        out.warnings.push_back(std::move(normal).error());
        continue;
      }
      FolderRule rule{folder_rule_key(normal.value()), to_forward_slashes(file)};
      if (out.wanted.insert(listed_id(rule)).second) out.rules.push_back(std::move(rule));
    }
  }
  return out;
}

// A managed rule as listed, and whether a global entry of a key that the
// include files set comes after it: that entry would win over the include.
struct ListedRule {
  FolderRule rule;
  bool buried = false;
};

std::vector<ListedRule> managed_rules_of(std::string_view listing, std::string_view prefix,
                                          const std::set<std::string>& include_keys) {
  size_t last_entry_end = 0;
  for (std::string_view rest = listing; auto item = next_config_listing_item(rest);) {
    if (include_keys.count(item->key) != 0) last_entry_end = listing.size() - rest.size();
  }
  std::vector<ListedRule> rules;
  for (std::string_view rest = listing; auto rule = next_managed_folder_rule(rest, prefix);) {
    rules.push_back({std::move(*rule), listing.size() - rest.size() < last_entry_end});
  }
  return rules;
}

// Adds the missing rules and removes the unwanted ones; warnings of
// removals come before those of additions. A folder never goes without its
// rule: missing rules are added before unwanted ones go, and a rule that
// must move behind the global entries (an activation put a new section
// after it) is held by its twin meanwhile. Every other rule keeps its place
// among the user's own. False when the existing rules could not be listed.
bool update_rules(process::ProcessRunner& runner, const fs::path& includes, const IncludesOutcome& outcome,
                  std::vector<std::string>& warnings) {
  process::RunResult listing = git_list_folder_rules(runner, outcome.keys);
  std::vector<ListedRule> listed;
  if (listing) listed = managed_rules_of(listing.value().out, to_forward_slashes(includes) + "/", outcome.keys);
  std::map<RuleId, int> copies;
  std::set<std::string> buried_keys;
  for (const ListedRule& l : listed) {
    ++copies[listed_id(l.rule)];
    if (l.buried) buried_keys.insert(listed_config_key(l.rule.key));
  }

  std::vector<std::string> removal_warnings;
  std::vector<std::string> addition_warnings;
  // Warnings name the rule, never its twin.
  auto added = [&](const process::RunResult& run, const std::string& key) {
    if (!process::succeeded(run)) addition_warnings.push_back("Could not add folder rule " + key);
    return process::succeeded(run);
  };
  auto removed = [&](const process::RunResult& run, const std::string& key) {
    if (!process::succeeded(run)) removal_warnings.push_back("Could not remove folder rule " + key);
  };

  std::vector<const FolderRule*> moving;
  std::set<RuleId> moving_ids;
  std::set<RuleId> twins;
  for (const FolderRule& rule : outcome.rules) {
    if (buried_keys.count(listed_config_key(rule.key)) != 0) {
      FolderRule twin{folder_rule_twin_key(rule.key), rule.value};
      if (added(git_add_folder_rule(runner, twin.key, twin.value), rule.key)) {
        moving.push_back(&rule);
        moving_ids.insert(listed_id(rule));
        twins.insert(listed_id(twin));
        continue;
      }
    }
    if (copies.count(listed_id(rule)) == 0) added(git_add_folder_rule(runner, rule.key, rule.value), rule.key);
  }
  std::set<RuleId> done;
  for (const ListedRule& l : listed) {
    const FolderRule& rule = l.rule;
    RuleId id = listed_id(rule);
    if (outcome.held_values.count(rule.value) != 0 || twins.count(id) != 0 || !done.insert(id).second) continue;
    if (outcome.wanted.count(id) == 0 || moving_ids.count(id) != 0) {
      removed(git_remove_folder_rule(runner, rule.key, rule.value), rule.key);  // every copy at once
    } else if (copies[id] > 1) {
      removed(git_merge_folder_rule_copies(runner, rule.key, rule.value), rule.key);
    }
  }
  for (const FolderRule* rule : moving) {
    // Without the rule back, its twin stays and holds the folder.
    if (added(git_add_folder_rule(runner, rule->key, rule->value), rule->key)) {
      removed(git_remove_folder_rule(runner, folder_rule_twin_key(rule->key), rule->value), rule->key);
    }
  }
  warnings.insert(warnings.end(), removal_warnings.begin(), removal_warnings.end());
  warnings.insert(warnings.end(), addition_warnings.begin(), addition_warnings.end());
  return listing && (listing.value().exit_code == 0 || listing.value().exit_code == 1);
}

// Files of profiles that lost their folders or were deleted, and leftovers.
void remove_stale_files(const fs::path& includes, const std::set<fs::path>& kept) {
  std::error_code ec;
  for (fs::directory_iterator it(includes, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_error;
    if (it->symlink_status(kind_error).type() == fs::file_type::directory) continue;
    if (kept.count(it->path()) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

Status sync_locked(const std::vector<model::Profile>& profiles, process::ProcessRunner& runner) {
  Result<fs::path> data = store::data_folder_location();
  if (!data.ok()) return failure(std::move(data).error());
  const fs::path includes = data.value() / "includes";

  std::vector<std::string> ids;
  for (const model::Profile& p : profiles) {
    if (has_folders(p)) ids.push_back(p.id);
  }
  if (ids.empty() && !path_exists(includes)) return {};

  // Through a link the clean-up would delete files of the user's.
  if (is_other_than_real_folder(includes)) {
    return failure("Could not create includes dir: " + std::make_error_code(std::errc::not_a_directory).message());
  }
  std::error_code ec;
  fs::create_directories(includes, ec);
  if (ec) return failure("Could not create includes dir: " + ec.message());

  IncludesOutcome outcome = write_include_files(runner, includes, profiles, unique_include_file_stems(ids));
  std::vector<std::string> warnings = std::move(outcome.warnings);
  // While the rules are unknown, any file may still be named by one.
  if (update_rules(runner, includes, outcome, warnings)) remove_stale_files(includes, outcome.files);
  if (outcome.rules.empty()) {
    std::error_code ignored;
    fs::remove(includes, ignored);  // only succeeds when empty
  }

  if (warnings.empty()) return {};
  return failure(text::join_messages(warnings));
}

Status sync_guarded(const std::vector<model::Profile>& profiles, process::ProcessRunner& runner) {
  try {
    return sync_locked(profiles, runner);
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

}  // namespace

Status sync_folder_rules(const std::vector<model::Profile>& profiles, process::ProcessRunner& runner) {
  std::lock_guard<std::mutex> lock(sync_mutex());
  return sync_guarded(profiles, runner);
}

std::optional<std::string> sync_folder_rules_from_store(process::ProcessRunner& runner) {
  // Read under the lock: a list read before a save's own sync would
  // otherwise be applied after it, bringing back the rules it replaced.
  std::lock_guard<std::mutex> lock(sync_mutex());
  Result<std::vector<model::Profile>> profiles = store::load_profiles();
  if (!profiles.ok()) return std::nullopt;
  bool any_folders = false;
  for (const model::Profile& p : profiles.value()) any_folders = any_folders || has_folders(p);
  // Without folders the rules stay until the next save of the profiles.
  if (!any_folders) return std::nullopt;
  Status synced = sync_guarded(profiles.value(), runner);
  if (synced.ok()) return std::nullopt;
  std::fprintf(stderr, "Folder rules warning: %s\n", synced.error().c_str());
  return std::move(synced).error();
}

}  // namespace ostrel::git
