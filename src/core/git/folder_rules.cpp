#include "core/git/folder_rules.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/git/config_entries.h"
#include "core/git/folder_rule_entry.h"
#include "core/git/git_config.h"
#include "core/git/global_config_writer.h"
#include "core/git/include_content.h"
#include "core/git/include_file_names.h"
#include "core/git/real_folder.h"
#include "core/rules/folder_path.h"
#include "core/rules/home.h"
#include "core/rules/ssh_key_rules.h"
#include "core/store/data_folder.h"
#include "core/store/stored_file.h"
#include "core/text/join.h"
#include "core/text/native_path.h"
#include "core/text/trim.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;

bool has_folders(const model::Profile& p) { return p.directories && !p.directories->empty(); }

bool path_exists(const fs::path& path) { return store::file_facts(path).ok(); }

// How many folders deep a folder lies: Git takes the last conditional
// include that matches, so a folder's rule must stand before the rules of
// the folders inside it.
size_t folder_depth(std::string_view folder) {
  size_t depth = 0;
  bool in_name = false;
  for (char c : folder) {
    const bool separator = c == '/';
    if (!separator && !in_name) ++depth;
    in_name = !separator;
  }
  return depth;
}

// A folder as the planner compares folders: "~/" expanded, forward slashes.
std::string expanded_folder(std::string_view normal) {
  std::string expanded = rules::expand_home(normal);
#ifdef _WIN32
  std::replace(expanded.begin(), expanded.end(), '\\', '/');
#endif
  while (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
  return expanded;
}

// The folder a bound folder leads to when it is, or passes through, a link:
// git also matches a repository by its real path, so without a rule of its
// own a repository reached that way would commit as the global identity.
std::optional<std::string> linked_folder(const std::string& expanded) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(text::path_from_utf8(expanded), ec);
  if (ec) return std::nullopt;
  std::string text = to_forward_slashes(real);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text == expanded) return std::nullopt;
  return text;
}

// What the profiles ask of the global configuration, their include files written.
struct Prepared {
  bool nothing = false;  // no profile has folders and there is no includes folder
  fs::path includes;
  std::vector<WantedRule> rules;      // outer folders first
  std::set<fs::path> files;           // include files that stay
  std::set<std::string> held_values;  // files left as they were: their rules stay too
  std::vector<std::string> warnings;
};

// Replaces the include files before any rule changes, so a bound folder
// always names a whole file. A file that cannot be written stays as it was.
void write_include_files(process::ProcessRunner& runner, const std::vector<model::Profile>& profiles,
                         const std::vector<std::string>& stems, Prepared& out) {
  struct Deep {
    size_t depth;
    bool derived;  // a link's target, which gives way to a folder bound by name
    WantedRule rule;
  };
  std::vector<Deep> deep;
  size_t next_stem = 0;
  for (const model::Profile& profile : profiles) {
    if (!has_folders(profile)) continue;
    fs::path file = out.includes / (stems[next_stem++] + ".gitconfig");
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
    std::set<std::string> keys;
    for (const ConfigEntry& entry : entries.value()) keys.insert(listed_config_key(entry.key));
    for (const std::string& folder : *profile.directories) {
      Result<std::string> normal = rules::normalize_folder_path(folder);
      if (!normal.ok()) {
        out.warnings.push_back(std::move(normal).error());
        continue;
      }
      const std::string expanded = expanded_folder(normal.value());
      WantedRule rule{folder_rule_key(normal.value()), to_forward_slashes(file), expanded, keys};
      deep.push_back({folder_depth(expanded), false, rule});
      if (std::optional<std::string> real = linked_folder(expanded)) {
        deep.push_back({folder_depth(*real), true, {folder_rule_key(*real), rule.value, *real, keys}});
      }
    }
  }
  // A rule once, a folder bound by name before one reached through a link;
  // equal depths keep the order of the list.
  std::set<std::string> named;
  for (const Deep& d : deep) {
    if (!d.derived) named.insert(listed_config_key(d.rule.key));
  }
  std::set<std::pair<std::string, std::string>> seen;
  std::stable_sort(deep.begin(), deep.end(), [](const Deep& a, const Deep& b) { return a.depth < b.depth; });
  for (Deep& d : deep) {
    const std::string key = listed_config_key(d.rule.key);
    if (d.derived && named.count(key) != 0) continue;
    if (!seen.insert({key, d.rule.value}).second) continue;
    out.rules.push_back(std::move(d.rule));
  }
}

Result<Prepared> prepare(const std::vector<model::Profile>& profiles, process::ProcessRunner& runner) {
  Result<fs::path> data = store::data_folder_location();
  if (!data.ok()) return failure(std::move(data).error());
  Prepared out;
  out.includes = data.value() / "includes";

  std::vector<std::string> ids;
  for (const model::Profile& p : profiles) {
    if (has_folders(p)) ids.push_back(p.id);
  }
  if (ids.empty() && !path_exists(out.includes)) {
    out.nothing = true;
    return out;
  }
  // Through a link the clean-up would delete files of the user's.
  if (is_other_than_real_folder(out.includes)) {
    return failure("Could not create includes dir: " + std::make_error_code(std::errc::not_a_directory).message());
  }
  std::error_code ec;
  fs::create_directories(out.includes, ec);
  if (ec) return failure("Could not create includes dir: " + ec.message());
  write_include_files(runner, profiles, unique_include_file_stems(ids), out);
  return out;
}

// Files of profiles that lost their folders or were deleted, and leftovers:
// only once the rules that named them are gone.
void remove_stale_files(const Prepared& prepared) {
  std::error_code ec;
  for (fs::directory_iterator it(prepared.includes, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_error;
    if (it->symlink_status(kind_error).type() == fs::file_type::directory) continue;
    if (prepared.files.count(it->path()) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
  if (prepared.rules.empty()) {
    std::error_code ignored;
    fs::remove(prepared.includes, ignored);  // only succeeds when empty
  }
}

// The include files, then the settings and the rules as one change of the
// global file. The warnings in the order they arose.
Result<std::vector<std::string>> change_locked(const std::vector<ConfigEntry>& settings,
                                               const std::optional<std::vector<model::Profile>>& profiles,
                                               process::ProcessRunner& runner) {
  GlobalChange change{settings, std::nullopt, {}, {}};
  Prepared prepared;
  prepared.nothing = true;
  if (profiles) {
    Result<Prepared> made = prepare(*profiles, runner);
    if (!made.ok()) {
      if (settings.empty()) return failure(std::move(made).error());
      // The identity still goes through; the rules stay as they stand.
      prepared.warnings.push_back(std::move(made).error());
    } else {
      prepared = std::move(made).value();
    }
  }
  if (!prepared.nothing) {
    change.rules = prepared.rules;
    change.managed_prefix = to_forward_slashes(prepared.includes) + "/";
    change.held_values = prepared.held_values;
  }
  if (settings.empty() && !change.rules) return prepared.warnings;
  Result<std::vector<std::string>> written = write_global_config(change, runner);
  if (!written.ok()) {
    if (!settings.empty()) return written;
    prepared.warnings.push_back(std::move(written).error());
    return prepared.warnings;
  }
  if (change.rules) remove_stale_files(prepared);
  std::vector<std::string> warnings = std::move(prepared.warnings);
  warnings.insert(warnings.end(), written.value().begin(), written.value().end());
  return warnings;
}

template <class Fn>
auto guarded(Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

// The warnings joined, each once: a git that cannot start fails every
// file's write with the same text.
std::string joined_once(const std::vector<std::string>& warnings) {
  std::vector<std::string> once;
  for (const std::string& w : warnings) {
    if (std::find(once.begin(), once.end(), w) == once.end()) once.push_back(w);
  }
  return text::join_messages(once);
}

Status as_status(const Result<std::vector<std::string>>& done) {
  if (!done.ok()) return failure(done.error());
  if (done.value().empty()) return {};
  return failure(joined_once(done.value()));
}

}  // namespace

Status sync_folder_rules(const std::vector<model::Profile>& profiles, process::ProcessRunner& runner) {
  GlobalConfigWriteLock writing;
  return as_status(guarded([&] { return change_locked({}, profiles, runner); }));
}

std::optional<std::string> sync_folder_rules_from(const ProfilesLoader& load, process::ProcessRunner& runner) {
  GlobalConfigWriteLock writing;
  std::optional<std::vector<model::Profile>> profiles = load();
  if (!profiles) return std::nullopt;
  // Also without folders: rules and files the list no longer has (a save
  // cut short, a list edited by hand) must not stay in force.
  Status synced = as_status(guarded([&] { return change_locked({}, profiles, runner); }));
  if (synced.ok()) return std::nullopt;
  std::fprintf(stderr, "Folder rules warning: %s\n", synced.error().c_str());
  return std::move(synced).error();
}

Result<std::optional<std::string>> write_settings_and_rules(const std::vector<ConfigEntry>& settings,
                                                            const ProfilesLoader& load, process::ProcessRunner& runner) {
  GlobalConfigWriteLock writing;
  std::optional<std::vector<model::Profile>> profiles = load ? load() : std::nullopt;
  Result<std::vector<std::string>> done = guarded([&] { return change_locked(settings, profiles, runner); });
  if (!done.ok()) return failure(std::move(done).error());
  if (done.value().empty()) return std::optional<std::string>();
  std::string text = joined_once(done.value());
  std::fprintf(stderr, "Folder rules warning: %s\n", text.c_str());
  return std::optional<std::string>(std::move(text));
}

}  // namespace ostrel::git
