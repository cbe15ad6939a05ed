#include "core/git/include_content.h"

#include <system_error>

#include "core/git/git_command.h"
#include "core/git/git_config.h"
#include "core/store/atomic_file.h"
#include "core/text/native_path.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;

bool holds_exactly(process::ProcessRunner& runner, const fs::path& file, const std::vector<ConfigEntry>& entries) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return false;
  process::RunResult run = git_list_file(runner, text::native_path_text(file));
  if (!process::succeeded(run)) return false;
  std::string_view rest = run.value().out;
  for (const ConfigEntry& entry : entries) {
    std::optional<ConfigListingItem> item = next_config_listing_item(rest);
    if (!item || item->key != listed_config_key(entry.key) || item->value != *entry.value) return false;
  }
  return !next_config_listing_item(rest);
}

Status write_entries(process::ProcessRunner& runner, const fs::path& file, const std::vector<ConfigEntry>& entries,
                     std::string_view profile_name) {
  for (const ConfigEntry& entry : entries) {
    process::RunResult run = git_set_in_file(runner, text::native_path_text(file), entry.key, *entry.value);
    if (!run) return failure(git_start_failure(run));
    if (run.value().exit_code != 0) {
      return failure("Could not write " + entry.key + " for \"" + std::string(profile_name) + "\"");
    }
  }
  return {};
}

}  // namespace

Result<std::vector<ConfigEntry>> include_entries(const model::Profile& profile) {
  Result<std::vector<ConfigEntry>> built = activation_entries(update_input_from_profile(profile));
  if (!built.ok()) return built;
  std::vector<ConfigEntry> entries;
  for (ConfigEntry& entry : built.value()) {
    if (entry.value) {
      entries.push_back(std::move(entry));
    } else if (entry.key == "core.sshCommand") {
      entries.push_back({entry.key, "ssh"});
    }
  }
  return entries;
}

Status replace_include_file(const fs::path& file, const std::vector<ConfigEntry>& entries,
                            std::string_view profile_name, process::ProcessRunner& runner) {
  if (holds_exactly(runner, file, entries)) return {};
  const fs::path temp = store::atomic_temp_path(file);
  std::error_code ignored;
  fs::remove(temp, ignored);  // git would add to a leftover's entries
  Status written = write_entries(runner, temp, entries, profile_name);
  if (written.ok()) {
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (!ec) return {};
    written = failure("Could not write " + text::native_path_text(file.filename()) + " for \"" + std::string(profile_name) +
                      "\"");
  }
  fs::remove(temp, ignored);
  return written;
}

}  // namespace ostrel::git
