#include "core/git/folder_rules.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "core/git/config_entries.h"
#include "core/git/folder_rule.h"
#include "core/git/git_command.h"
#include "core/git/include_files.h"
#include "core/git/real_folder.h"
#include "core/rules/folder_path.h"
#include "core/store/data_folder.h"
#include "core/store/profile_store.h"
#include "core/store/stored_file.h"
#include "core/text/native_path.h"
#include "core/text/trim.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

std::mutex& sync_mutex() {
  static std::mutex mutex;
  return mutex;
}

bool has_folders(const Profile& p) { return p.directories && !p.directories->empty(); }

bool path_exists(const fs::path& path) { return file_facts(path).ok(); }

// What the include file of a profile holds, in order: the identity, then the
// activation entries with a value. Of the unset ones only core.sshCommand
// stays, as plain "ssh", so that a globally active key does not leak in.
Result<std::vector<ConfigEntry>> include_entries(const Profile& profile) {
  UpdateProfileInput input = update_input_from_profile(profile);
  Result<std::vector<ConfigEntry>> built = profile_config_entries(input);
  if (!built.ok()) return failure(std::move(built).error());
  std::vector<ConfigEntry> entries;
  entries.push_back({"user.name", std::string(trim(input.name))});
  entries.push_back({"user.email", std::string(trim(input.email))});
  for (ConfigEntry& entry : built.value()) {
    if (entry.value) {
      entries.push_back(std::move(entry));
    } else if (entry.key == "core.sshCommand") {
      entries.push_back({entry.key, "ssh"});
    }
  }
  return entries;
}

Status write_include_file(const fs::path& file, const Profile& profile) {
  Result<std::vector<ConfigEntry>> entries = include_entries(profile);
  if (!entries.ok()) return failure(std::move(entries).error());
  std::error_code ignored;
  fs::remove(file, ignored);
  for (const ConfigEntry& entry : entries.value()) {
    RunResult run = git_set_in_file(native_path_text(file), entry.key, *entry.value);
    if (!run.started()) return failure(git_start_failure(run));
    if (run.exit_code != 0) {
      return failure("Could not write " + entry.key + " for \"" + std::string(trim(profile.name)) + "\"");
    }
  }
  return {};
}

std::string join_warnings(const std::vector<std::string>& warnings) {
  std::string joined;
  for (const std::string& w : warnings) {
    if (!joined.empty()) joined += " \xC2\xB7 ";
    joined += w;
  }
  return joined;
}

std::optional<std::string> sync_locked(const std::vector<Profile>& profiles) {
  Result<fs::path> data = data_folder_location();
  if (!data.ok()) return data.error();
  const fs::path includes = data.value() / "includes";

  bool any_folders = false;
  std::vector<std::string> ids;
  for (const Profile& p : profiles) {
    if (!has_folders(p)) continue;
    any_folders = true;
    ids.push_back(p.id);
  }
  if (!any_folders && !path_exists(includes)) return std::nullopt;

  // Through a link the clean-up below would delete files of the user's.
  if (is_other_than_real_folder(includes)) {
    return "Could not create includes dir: " + std::make_error_code(std::errc::not_a_directory).message();
  }
  std::error_code ec;
  fs::create_directories(includes, ec);
  if (ec) return "Could not create includes dir: " + ec.message();

  std::vector<std::string> warnings;
  std::vector<FolderRule> new_rules;
  std::set<fs::path> written;
  std::vector<std::string> stems = unique_include_file_stems(ids);
  size_t next_stem = 0;
  for (const Profile& profile : profiles) {
    if (!has_folders(profile)) continue;
    fs::path file = includes / (stems[next_stem++] + ".gitconfig");
    if (Status written_file = write_include_file(file, profile); !written_file.ok()) {
      std::error_code ignored;
      fs::remove(file, ignored);
      warnings.push_back(std::move(written_file).error());
      continue;
    }
    for (const std::string& folder : *profile.directories) {
      Result<std::string> normal = normalize_folder_path(folder);
      if (!normal.ok()) {
        warnings.push_back(std::move(normal).error());
        continue;
      }
      new_rules.push_back({folder_rule_key(normal.value()), to_forward_slashes(file)});
    }
    written.insert(file);
  }

  RunResult listing = git_list_folder_rules();
  if (listing.started()) {
    const std::string prefix = to_forward_slashes(includes) + "/";
    std::string_view rest = listing.out;
    while (auto rule = next_managed_folder_rule(rest, prefix)) {
      if (!git_remove_folder_rule(rule->key, rule->value).succeeded()) {
        warnings.push_back("Could not remove folder rule " + rule->key);
      }
    }
  }
  for (const FolderRule& rule : new_rules) {
    if (!git_add_folder_rule(rule.key, rule.value).succeeded()) {
      warnings.push_back("Could not add folder rule " + rule.key);
    }
  }

  // Stale files of profiles that lost their folders or were deleted.
  for (fs::directory_iterator it(includes, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_error;
    if (it->symlink_status(kind_error).type() == fs::file_type::directory) continue;
    if (written.count(it->path()) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
  if (new_rules.empty()) {
    std::error_code ignored;
    fs::remove(includes, ignored);  // only succeeds when empty
  }

  if (warnings.empty()) return std::nullopt;
  return join_warnings(warnings);
}

}  // namespace

std::optional<std::string> sync_folder_rules(const std::vector<Profile>& profiles) {
  std::lock_guard<std::mutex> lock(sync_mutex());
  try {
    return sync_locked(profiles);
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

void sync_folder_rules_from_store() {
  Result<std::vector<Profile>> profiles = load_profiles();
  if (!profiles.ok()) return;
  bool any_folders = false;
  for (const Profile& p : profiles.value()) any_folders = any_folders || has_folders(p);
  // Without folders the rules stay until the next save of the profiles.
  if (!any_folders) return;
  if (std::optional<std::string> warning = sync_folder_rules(profiles.value())) {
    std::fprintf(stderr, "Folder rules warning: %s\n", warning->c_str());
  }
}

}  // namespace ostrel
