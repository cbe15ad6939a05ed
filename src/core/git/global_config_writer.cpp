/*
 * Applies settings and folder rules to the global configuration as one replacement of the file.
 * Each attempt reads the bytes before and after a git listing, pairs the listing with the parsed
 * text, plans edits, has git list a draft of the result, and then asks for a replacement on
 * condition that the file still holds the bytes the plan came from. A changed file or a busy lock
 * starts a new attempt from fresh bytes; other failures end the write. A flag that shares a mutex
 * with the final step lets the application stop later replacements.
 */
#include "core/git/global_config_writer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include "core/git/config_text.h"
#include "core/git/git_command.h"
#include "core/git/git_config.h"
#include "core/git/global_config_file.h"
#include "core/rules/home.h"
#include "core/store/data_folder.h"
#include "core/text/native_path.h"

namespace ostrel::git {
namespace {

namespace fs = std::filesystem;

std::mutex& writers() {
  static std::mutex mutex;
  return mutex;
}

// Guards the cut and the final step against each other.
std::mutex& final_step() {
  static std::mutex mutex;
  return mutex;
}
// Read and set only while final_step() is held, so it needs no atomic.
bool g_cut = false;

// A file that keeps changing under the draft, or a lock another writer
// keeps, is tried again a bounded number of times.
constexpr int kAttempts = 40;

// One entry of an origin listing; no value means a bare key, which differs from an empty value.
struct Listed {
  std::string origin;
  std::string key;
  std::optional<std::string> value;
};

// Pieces alternate between origin and entry: "file:/home/u/.gitconfig\0core.bare\ntrue\0" gives
// one item. Unlike next_config_listing_item this keeps empty pieces and bare keys, since a dropped
// piece would shift the pairs that follow.
std::vector<Listed> origin_listing(std::string_view out) {
  std::vector<Listed> items;
  auto piece = [&]() -> std::optional<std::string_view> {
    if (out.empty()) return std::nullopt;
    size_t end = out.find('\0');
    std::string_view p = out.substr(0, end);
    out.remove_prefix(end == std::string_view::npos ? out.size() : end + 1);
    return p;
  };
  while (auto origin = piece()) {
    auto entry = piece();
    if (!entry) break;
    size_t nl = entry->find('\n');
    Listed item{std::string(*origin), std::string(entry->substr(0, nl)), std::nullopt};
    if (nl != std::string_view::npos) item.value = std::string(entry->substr(nl + 1));
    items.push_back(std::move(item));
  }
  return items;
}

// Pairs git's listing with the entries read from the file: the file's own
// entries in order, and what each include brought in. None when they
// disagree, so nothing is written from a misreading.
std::optional<std::vector<std::set<std::string>>> included_keys(const ConfigText& text, const std::vector<Listed>& listed,
                                                                  const std::string& origin) {
  // Slot i collects the keys that entry i pulled in. With own entries "user.name" and
  // "include.path", a "user.email" listed from another file after both lands in slot 1.
  std::vector<std::set<std::string>> keys(text.entries.size());
  size_t next = 0;
  for (const Listed& item : listed) {
    if (item.origin == origin && next < text.entries.size() && text.entries[next].key == item.key &&
        text.entries[next].value == item.value) {
      ++next;
      continue;
    }
    // An included key needs an own entry before it to belong to, and an own entry out of step
    // means the two readings differ.
    if (next == 0 || item.origin == origin) return std::nullopt;
    keys[next - 1].insert(item.key);
  }
  if (next != text.entries.size()) return std::nullopt;
  return keys;
}

// git reads the draft back exactly as planned, or nothing is written.
Status check_draft(const std::string& bytes, const ConfigText& planned, process::ProcessRunner& runner) {
  static std::atomic<unsigned> serial{0};
  std::error_code ec;
  fs::path draft = fs::temp_directory_path(ec) /
                   ("ostrel-gitconfig-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp");
  {
    // The stream closes at the end of this block, so its buffer is written out before git opens
    // the draft.
    std::ofstream out(draft, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
      fs::remove(draft, ec);
      return failure("Could not write a draft of the global configuration");
    }
  }
  process::RunResult run = git_list_file(runner, text::native_path_text(draft));
  fs::remove(draft, ec);
  if (!run) return failure(git_start_failure(run));
  std::string_view out = run.value().out;
  for (const TextEntry& e : planned.entries) {
    std::optional<ConfigListingItem> item = next_config_listing_item(out);
    // A bare key is listed without a line feed and never comes back here.
    if (!e.value) continue;
    if (!item || item->key != e.key || item->value != *e.value) {
      return failure("git reads the planned global configuration otherwise");
    }
  }
  if (run.value().exit_code != 0 || next_config_listing_item(out)) {
    return failure("git reads the planned global configuration otherwise");
  }
  return {};
}

// Where this process names itself while it holds git's lock of the file.
fs::path lock_owner_note() {
  Result<fs::path> data = store::data_folder_location();
  std::error_code ec;
  return (data.ok() ? data.value() : fs::temp_directory_path(ec)) / "gitconfig-lock-owner";
}

}  // namespace

GlobalConfigWriteLock::GlobalConfigWriteLock() : lock_(writers()) {}

// The folder-rule callers already hold GlobalConfigWriteLock, whose mutex is not recursive, so
// this function must not take it.
Result<std::vector<std::string>> write_global_config(const GlobalChange& change, process::ProcessRunner& runner) {
  Result<GlobalConfigFile> file = global_config_file();
  if (!file.ok()) return failure("Could not find the global configuration: " + file.error());
  const fs::path& target = file.value().target;
  const fs::path note = lock_owner_note();
  // A lock left by a killed run would otherwise make the attempts below end as kBusy.
  remove_abandoned_lock(target, note);
  const std::string origin = "file:" + file.value().named;
  std::string last_error = "the file kept changing";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Waits 5 ms, then 10 ms, and so on up to 100 ms from the twentieth retry: about 3 seconds
    // over all 39 retries, git's own run time aside.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5 * attempt, 100)));
    Result<std::optional<std::string>> before = read_config_bytes(target);
    if (!before.ok()) return failure(std::move(before).error());
    process::RunResult listing = git_list_global_origins(runner);
    if (!listing) return failure(git_start_failure(listing));
    Result<std::optional<std::string>> bytes = read_config_bytes(target);
    if (!bytes.ok()) return failure(std::move(bytes).error());
    if (bytes.value() != before.value()) continue;  // written while git read it
    Result<ConfigText> text = parse_config_text(bytes.value().value_or(""));
    if (!text.ok()) return failure("Could not read " + file.value().named + ": " + text.error());
    // The listing's exit code is not looked at: without a file both sides have zero entries and
    // agree, while a listing that falls short of the file's entries disagrees and stops here.
    auto included = included_keys(text.value(), origin_listing(listing.value().out), origin);
    if (!included) return failure("Could not read " + file.value().named + ": git lists it otherwise");

    ConfigPlanInput input;
    input.text = &text.value();
    input.included_keys = std::move(*included);
    input.settings = change.settings;
    input.rules = change.rules;
    input.managed_prefix = change.managed_prefix;
    input.held_values = change.held_values;
    input.home = rules::expand_home("~/");
#ifdef _WIN32
    input.ignore_case = true;
#endif
    ConfigPlan plan = plan_global_config(input);
    // With nothing to change the file stays untouched, and the call succeeds even after a cut.
    if (plan.edits.empty()) return plan.warnings;
    std::string drafted = apply_text_edits(text.value().bytes, plan.edits);
    Result<ConfigText> reread = parse_config_text(drafted);
    if (!reread.ok()) return failure("Could not plan " + file.value().named + ": " + reread.error());
    if (Status checked = check_draft(drafted, reread.value(), runner); !checked.ok()) {
      if (checked.error().starts_with("Failed to run git: ")) return failure(std::move(checked).error());
      return failure("Could not plan " + file.value().named + ": " + checked.error());
    }

    // Taken before g_cut is checked and kept through the replacement, so a cut cannot fall between
    // them; released before the next attempt sleeps.
    std::lock_guard<std::mutex> step(final_step());
    if (g_cut) return failure("The application is quitting");
    // Passes the optional, not the text: a file that was missing must still be missing.
    Result<Replaced> replaced = replace_under_git_lock(target, bytes.value(), drafted, note);
    if (!replaced.ok()) return failure(std::move(replaced).error());
    if (replaced.value() == Replaced::kDone) return plan.warnings;
    last_error = replaced.value() == Replaced::kBusy ? "another program holds " + target.string() + ".lock"
                                                     : "the file kept changing";
  }
  return failure("Could not write " + file.value().named + ": " + last_error);
}

// Returns once a running replacement has ended; from then on writes that have edits to make fail
// until resume_global_config_writes.
void cut_global_config_writes() {
  std::lock_guard<std::mutex> step(final_step());
  g_cut = true;
}

void resume_global_config_writes() {
  std::lock_guard<std::mutex> step(final_step());
  g_cut = false;
}

}  // namespace ostrel::git
