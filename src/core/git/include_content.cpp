/*
 * Turns a profile into configuration entries and makes an include file hold them with as few git
 * runs as it can. replace_include_file compares the file's bytes with a process-wide cache, then
 * has git list the file, and writes a draft to swap in only when neither shows the wanted entries.
 * The listing check and the draft both feed the cache, so a repeated call with the same entries
 * ends after one file read. The cache's mutex covers single lookups and updates, not the whole
 * read, check and replace sequence.
 */
#include "core/git/include_content.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "core/git/git_command.h"
#include "core/git/git_config.h"
#include "core/store/atomic_file.h"
#include "core/store/stored_file.h"
#include "core/text/native_path.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;

// Far above any include file; a larger file is not one of ours.
constexpr size_t kIncludeFileLimit = 1 << 20;

// The bytes of each include file as this process last wrote or checked
// them, with the entries they hold: an unchanged file then costs no git run.
struct KnownContent {
  // Compared in order: the same entries in another order miss the cache and cost a listing run.
  std::vector<ConfigEntry> entries;
  std::string bytes;
};

std::mutex& known_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Use the returned map only with known_mutex held. Keys are paths as spelled, so two spellings of
// one file get separate records.
std::map<fs::path, KnownContent>& known_files() {
  static std::map<fs::path, KnownContent> known;
  return known;
}

// Any failed read gives nullopt, which replace_include_file answers with a rewrite. UTF-8 is not
// demanded because the bytes are only compared and copied.
std::optional<std::string> bytes_of(const fs::path& file) {
  Result<std::string> read = store::read_stored_file(file, kIncludeFileLimit, /*require_utf8=*/false);
  if (!read.ok()) return std::nullopt;
  return std::move(read).value();
}

void remember(const fs::path& file, const std::vector<ConfigEntry>& entries, std::string bytes) {
  std::lock_guard<std::mutex> lock(known_mutex());
  known_files()[file] = {entries, std::move(bytes)};
}

// Both halves must match: bytes alone would accept the old file after a profile edit, entries
// alone would miss an edit made to the file from outside.
bool known_to_hold(const fs::path& file, const std::vector<ConfigEntry>& entries, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(known_mutex());
  auto it = known_files().find(file);
  return it != known_files().end() && it->second.entries == entries && it->second.bytes == bytes;
}

// The order git lists a file in that it wrote key by key: each key joins
// the section of its name, so sections stand in the order of their first key.
std::vector<ConfigEntry> as_git_groups_them(const std::vector<ConfigEntry>& entries) {
  // The section is everything before the last dot, so "a.b.c" belongs to "a.b". Entries user.name,
  // core.editor, user.email come out as user.name, user.email, core.editor.
  auto section = [](const ConfigEntry& e) { return listed_config_key(e.key.substr(0, e.key.rfind('.'))); };
  std::vector<std::string> order;
  for (const ConfigEntry& e : entries) {
    if (std::find(order.begin(), order.end(), section(e)) == order.end()) order.push_back(section(e));
  }
  std::vector<ConfigEntry> grouped;
  for (const std::string& name : order) {
    for (const ConfigEntry& e : entries) {
      if (section(e) == name) grouped.push_back(e);
    }
  }
  return grouped;
}

// Walks the listing and the regrouped entries in step, so a missing, differing or misplaced item
// fails at once. Every entry needs a value, as it is dereferenced here and in write_entries.
bool holds_exactly(process::ProcessRunner& runner, const fs::path& file, const std::vector<ConfigEntry>& entries) {
  process::RunResult run = git_list_file(runner, text::native_path_text(file));
  if (!process::succeeded(run)) return false;
  std::string_view rest = run.value().out;
  for (const ConfigEntry& entry : as_git_groups_them(entries)) {
    std::optional<ConfigListingItem> item = next_config_listing_item(rest);
    if (!item || item->key != listed_config_key(entry.key) || item->value != *entry.value) return false;
  }
  // Anything left after the last expected entry means the file holds more than was asked for.
  return !next_config_listing_item(rest);
}

// One git run per entry, stopping at the first failure. What is then half written is only the
// draft, which the caller discards.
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

// git writes the draft; its bytes then replace the file durably.
Status write_through_draft(process::ProcessRunner& runner, const fs::path& file, const std::vector<ConfigEntry>& entries,
                           std::string_view profile_name) {
  const fs::path draft = store::atomic_temp_path(file);
  std::error_code ignored;
  fs::remove(draft, ignored);  // git would add to a leftover's entries
  Status written = write_entries(runner, draft, entries, profile_name);
  std::optional<std::string> bytes;
  if (written.ok()) bytes = bytes_of(draft);
  // Runs before either result is looked at, so a failed git run leaves no draft behind; the bytes
  // are already in memory.
  fs::remove(draft, ignored);
  if (!written.ok()) return written;
  if (bytes && store::write_atomic(file, *bytes).ok()) {
    // Recorded only after the replacement succeeded; otherwise the next call could take a file
    // that was never replaced for a current one.
    remember(file, entries, std::move(*bytes));
    return {};
  }
  return failure("Could not write " + text::native_path_text(file.filename()) + " for \"" + std::string(profile_name) + "\"");
}

}  // namespace

Result<std::vector<ConfigEntry>> include_entries(const model::Profile& profile) {
  Result<std::vector<ConfigEntry>> built = activation_entries(update_input_from_profile(profile), SshKeyFile::may_be_missing);
  if (!built.ok()) return built;
  std::vector<ConfigEntry> entries;
  for (ConfigEntry& entry : built.value()) {
    if (entry.value) {
      entries.push_back(std::move(entry));
    } else if (entry.key == "core.sshCommand") {
      // An entry without a value cannot go into the file as it stands, so this one gets a real
      // value and the others are dropped.
      entries.push_back({entry.key, "ssh"});
    }
  }
  return entries;
}

Status replace_include_file(const fs::path& file, const std::vector<ConfigEntry>& entries,
                            std::string_view profile_name, process::ProcessRunner& runner) {
  if (std::optional<std::string> bytes = bytes_of(file)) {
    if (known_to_hold(file, entries, *bytes)) return {};
    if (holds_exactly(runner, file, entries)) {
      // Covers a file written before this process started: the first call runs git once to list
      // it, the next finds its bytes in the cache.
      remember(file, entries, std::move(*bytes));
      return {};
    }
  }
  return write_through_draft(runner, file, entries, profile_name);
}

}  // namespace ostrel::git
