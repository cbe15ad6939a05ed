#include "core/git/folder_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "core/git/config_entries.h"
#include "core/git/folder_rule_entry.h"
#include "core/git/git_command.h"
#include "core/git/git_config.h"
#include "core/git/global_config_lock.h"
#include "core/git/include_content.h"
#include "core/git/include_file_names.h"
#include "core/git/real_folder.h"
#include "core/rules/folder_path.h"
#include "core/rules/home.h"
#include "core/rules/ssh_key_rules.h"
#include "core/store/data_folder.h"
#include "core/store/profile_store.h"
#include "core/store/stored_file.h"
#include "core/text/join.h"
#include "core/text/trim.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;

bool has_folders(const model::Profile& p) { return p.directories && !p.directories->empty(); }

bool path_exists(const fs::path& path) { return store::file_facts(path).ok(); }

// A rule as git lists it, for comparing the wanted rules with the listed ones.
using RuleId = std::pair<std::string, std::string>;

RuleId listed_id(const FolderRule& rule) { return {listed_config_key(rule.key), rule.value}; }

// How many folders deep a folder in its normal form lies, "~/" expanded:
// Git takes the last conditional include that matches, so a folder's rule
// must stand before the rules of the folders inside it.
size_t folder_depth(std::string_view normal_folder) {
  const std::string expanded = rules::expand_home(normal_folder);
  size_t depth = 0;
  bool in_name = false;
  for (char c : expanded) {
#ifdef _WIN32
    const bool separator = c == '/' || c == '\\';
#else
    const bool separator = c == '/';
#endif
    if (!separator && !in_name) ++depth;
    in_name = !separator;
  }
  return depth;
}

// What the include files of a sync ask of the global configuration.
struct IncludesOutcome {
  std::vector<FolderRule> rules;      // wanted, each once, outer folders first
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
  std::vector<std::pair<size_t, FolderRule>> deep_rules;
  size_t next_stem = 0;
  for (const model::Profile& profile : profiles) {
    if (!has_folders(profile)) continue;
    fs::path file = includes / (stems[next_stem++] + ".gitconfig");
    out.files.insert(file);
    // A file that cannot be built or written stays as it was, and so do its
    // rules: its folders never fall back to the global identity.
    Result<std::vector<ConfigEntry>> entries = include_entries(profile);
    if (entries.ok()) {
      // A key file that is gone is told, but the file still follows the
      // profile: its folders must not keep an identity it no longer has.
      const std::string key_path = profile.ssh_key.value_or(std::string());
      std::string_view key = text::trim(key_path);
      if (Status found = rules::validate_ssh_key_file(key); !key.empty() && !found.ok()) {
        out.warnings.push_back(std::move(found).error());
      }
    }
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
      if (out.wanted.insert(listed_id(rule)).second) deep_rules.emplace_back(folder_depth(normal.value()), std::move(rule));
    }
  }
  // Equal depths keep the order of the list.
  std::stable_sort(deep_rules.begin(), deep_rules.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, rule] : deep_rules) out.rules.push_back(std::move(rule));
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
// removals come before those of additions. The wanted rules that already
// stand in their order, from the first on, stay where they are; every later
// one is added (again) at the end, in order, so outer folders come before
// inner ones and all after the global entries (an activation may have put a
// new section after a rule). A folder never goes without its rule: a rule
// that moves is held by its twin meanwhile, and missing rules are added
// before unwanted ones go. Every other rule keeps its place among the
// user's own. False when the existing rules could not be listed.
bool update_rules(process::ProcessRunner& runner, const fs::path& includes, const IncludesOutcome& outcome,
                  std::vector<std::string>& warnings) {
  process::RunResult listing = git_list_folder_rules(runner, outcome.keys);
  std::vector<ListedRule> listed;
  if (listing) listed = managed_rules_of(listing.value().out, to_forward_slashes(includes) + "/", outcome.keys);
  constexpr size_t kBuried = SIZE_MAX;
  std::map<RuleId, int> copies;
  std::map<RuleId, size_t> place;  // of the first copy
  for (size_t i = 0; i < listed.size(); ++i) {
    RuleId id = listed_id(listed[i].rule);
    if (copies[id]++ == 0) place[id] = listed[i].buried ? kBuried : i;
  }

  const std::vector<FolderRule>& wanted = outcome.rules;
  size_t kept = 0;
  for (size_t last = 0; kept < wanted.size(); ++kept) {
    auto at = place.find(listed_id(wanted[kept]));
    if (at == place.end() || at->second == kBuried || (kept > 0 && at->second < last)) break;
    last = at->second;
  }
  // From the first rule that stands already, the rules go through twins.
  size_t first_moving = kept;
  while (first_moving < wanted.size() && copies.count(listed_id(wanted[first_moving])) == 0) ++first_moving;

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

  for (size_t i = kept; i < first_moving; ++i) added(git_add_folder_rule(runner, wanted[i].key, wanted[i].value), wanted[i].key);
  std::set<RuleId> held;    // rules whose twin holds their folder
  std::set<RuleId> twins;
  std::set<RuleId> staying;  // could not be held, so not moved
  for (size_t i = first_moving; i < wanted.size(); ++i) {
    const FolderRule& rule = wanted[i];
    FolderRule twin{folder_rule_twin_key(rule.key), rule.value};
    if (added(git_add_folder_rule(runner, twin.key, twin.value), rule.key)) {
      held.insert(listed_id(rule));
      twins.insert(listed_id(twin));
    } else if (copies.count(listed_id(rule)) != 0) {
      staying.insert(listed_id(rule));
    }
  }
  std::set<RuleId> done;
  for (const ListedRule& l : listed) {
    const FolderRule& rule = l.rule;
    RuleId id = listed_id(rule);
    if (outcome.held_values.count(rule.value) != 0 || twins.count(id) != 0 || !done.insert(id).second) continue;
    if (outcome.wanted.count(id) == 0 || held.count(id) != 0) {
      removed(git_remove_folder_rule(runner, rule.key, rule.value), rule.key);  // every copy at once
    } else if (copies[id] > 1) {
      removed(git_merge_folder_rule_copies(runner, rule.key, rule.value), rule.key);
    }
  }
  for (size_t i = first_moving; i < wanted.size(); ++i) {
    const FolderRule& rule = wanted[i];
    if (staying.count(listed_id(rule)) != 0) continue;
    // Without the rule back, its twin stays and holds the folder.
    if (added(git_add_folder_rule(runner, rule.key, rule.value), rule.key) && held.count(listed_id(rule)) != 0) {
      removed(git_remove_folder_rule(runner, folder_rule_twin_key(rule.key), rule.value), rule.key);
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
  GlobalConfigWriteLock writing;
  return sync_guarded(profiles, runner);
}

std::optional<std::string> sync_folder_rules_from_store(process::ProcessRunner& runner) {
  // Read under the lock: a list read before a save's own sync would
  // otherwise be applied after it, bringing back the rules it replaced.
  GlobalConfigWriteLock writing;
  Result<std::vector<model::Profile>> profiles = store::load_profiles();
  if (!profiles.ok()) return std::nullopt;
  // Also without folders: rules and files the list no longer has (a save
  // cut short, a list edited by hand) must not stay in force.
  Status synced = sync_guarded(profiles.value(), runner);
  if (synced.ok()) return std::nullopt;
  std::fprintf(stderr, "Folder rules warning: %s\n", synced.error().c_str());
  return std::move(synced).error();
}

}  // namespace ostrel::git
