#pragma once
// The planner of every change to the global Git configuration: from the
// file as it stands and what is wanted (an activation's keys, the folder
// rules), the edits that make the file hold it, touching only the
// application's own lines and the keys it sets. It runs no git and opens no
// file, so every layout of the user's file can be tried in a table.
//
// The rule of truth it keeps: a repository under a bound folder takes the
// profile of the innermost bound folder that holds it. Git takes the last
// value it reads, and reads an include where it stands, so each rule must
// stand after every entry that sets one of its include file's keys (the
// user's own, a plain include's, a rule of an outer or the same folder, the
// user's own conditional include of an outer or the same folder) and before
// the rules of folders inside it and the user's own conditional includes
// of folders inside it, which keep winning there. A rule that already
// stands right stays where it is; a missing or misplaced one is written as
// a section of its own at a section boundary, so no entry of the user's
// ever falls into it.
//
// Thread-safety: pure functions.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/git/config_entries.h"
#include "core/git/config_text.h"

namespace ostrel::git {

// A folder rule the application wants.
struct WantedRule {
  std::string key;             // as written: "includeIf.gitdir:~/w/.path"
  std::string value;           // the include file, with forward slashes
  std::string folder;          // the folder it binds, "~/" expanded, without a trailing "/"
  std::set<std::string> keys;  // the keys its include file sets, as git lists them
};

struct ConfigPlanInput {
  const ConfigText* text = nullptr;
  // Per entry of `text`: the keys set by the file that entry includes, as
  // git's listing showed them; empty for every other entry.
  std::vector<std::set<std::string>> included_keys;
  std::vector<ConfigEntry> settings;             // keys to set or unset, in order
  std::optional<std::vector<WantedRule>> rules;  // outer folders first; none: the rules stay as they are
  std::string managed_prefix;                    // the includes folder with forward slashes and "/"
  std::set<std::string> held_values;             // include files whose rules stay as they stand
  std::string home;                              // expands "~/" in the user's own conditions
  bool ignore_case = false;                      // folders compare without letter case (Windows)
};

// Replaces bytes [begin, end) of the file; an insertion has begin == end.
struct TextEdit {
  size_t begin = 0;
  size_t end = 0;
  std::string text;
};

struct ConfigPlan {
  std::vector<TextEdit> edits;  // in file order; none when the file holds what is wanted
  std::vector<std::string> warnings;
};

ConfigPlan plan_global_config(const ConfigPlanInput& input);

std::string apply_text_edits(std::string_view bytes, const std::vector<TextEdit>& edits);

// Whether the entry is a folder rule of the application's: an
// "includeif.*.path" whose value begins with `managed_prefix`.
bool is_managed_rule(const TextEntry& entry, std::string_view managed_prefix);

}  // namespace ostrel::git
