#include "core/git/config_plan.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/text/wildcard.h"

namespace ostrel::git {
namespace {

// A place in the planned file: an original entry stands at its first byte;
// what is inserted at the same byte comes before it, keys before rules.
struct Pos {
  size_t offset = 0;
  int tie = 0;  // 0: an inserted key line, 1: an inserted rule, 2: an original entry
  size_t seq = 0;
  auto operator<=>(const Pos&) const = default;
};

constexpr Pos kFirst{0, -1, 0};
constexpr Pos kLast{SIZE_MAX, 3, 0};

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string strip_trailing_slashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Whether `outer` is `inner` or a folder above it, compared as text.
bool holds(std::string_view outer, std::string_view inner) {
  if (outer == inner) return true;
  if (outer == "/") return inner.starts_with('/');
  return inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == '/';
}

// The user's own conditional include on a "gitdir" condition.
struct UserCondition {
  std::string folder;  // expanded, without a trailing "/"; for a glob the pattern itself
  bool glob = false;
  bool ignore_case = false;
};

std::optional<UserCondition> user_condition(std::string_view key, const std::string& home, bool ignore_case) {
  constexpr std::string_view kHead = "includeif.";
  constexpr std::string_view kTail = ".path";
  if (!key.starts_with(kHead) || !key.ends_with(kTail) || key.size() < kHead.size() + kTail.size()) return std::nullopt;
  std::string_view condition = key.substr(kHead.size(), key.size() - kHead.size() - kTail.size());
  UserCondition out;
  if (condition.starts_with("gitdir:")) {
    condition.remove_prefix(7);
  } else if (condition.starts_with("gitdir/i:")) {
    condition.remove_prefix(9);
    out.ignore_case = true;
  } else {
    return std::nullopt;
  }
  out.ignore_case = out.ignore_case || ignore_case;
  std::string pattern(condition);
  if (pattern.starts_with("~/") && !home.empty()) pattern = strip_trailing_slashes(home) + pattern.substr(1);
  if (pattern.starts_with("./")) return std::nullopt;  // relative to an included file: not ours to judge
  if (!pattern.starts_with('/') && !(pattern.size() > 2 && pattern[1] == ':')) pattern = "**/" + pattern;
  if (pattern.ends_with("/**")) pattern.resize(pattern.size() - 3);
  if (pattern.ends_with("/.git")) pattern.resize(pattern.size() - 5);
  out.glob = pattern.find_first_of("*?[") != std::string::npos;
  out.folder = strip_trailing_slashes(pattern);
  if (out.ignore_case) out.folder = ascii_lower(out.folder);
  return out;
}

// The user's condition holds a repository in `folder` (it is the same or an outer one).
bool covers(const UserCondition& c, std::string folder) {
  if (c.ignore_case) folder = ascii_lower(folder);
  if (!c.glob) return holds(c.folder, folder);
  return text::wildcard_match(c.folder, folder) || text::wildcard_match(c.folder + "/*", folder);
}

// The user's condition names a folder strictly inside `folder`.
bool inside(const UserCondition& c, std::string folder) {
  if (c.ignore_case) folder = ascii_lower(folder);
  const std::string literal = c.glob ? c.folder.substr(0, c.folder.find_first_of("*?[")) : c.folder;
  if (c.glob) return literal.starts_with(folder + "/");
  return literal != folder && holds(folder, literal);
}

bool same_or_outer(const WantedRule& outer, const WantedRule& inner, bool ignore_case) {
  if (!ignore_case) return holds(outer.folder, inner.folder);
  return holds(ascii_lower(outer.folder), ascii_lower(inner.folder));
}

bool is_include(const TextEntry& e) {
  return e.key == "include.path" || (e.key.starts_with("includeif.") && e.key.ends_with(".path"));
}

bool intersects(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& k : a) {
    if (b.count(k) != 0) return true;
  }
  return false;
}

// Section, subsection and variable of a key as written ("user.name").
struct KeyParts {
  std::string section, subsection, variable;
};

KeyParts key_parts(std::string_view key) {
  const size_t first = key.find('.');
  const size_t last = key.rfind('.');
  KeyParts parts;
  parts.section = std::string(key.substr(0, first));
  parts.variable = std::string(key.substr(last + 1));
  if (last > first) parts.subsection = std::string(key.substr(first + 1, last - first - 1));
  return parts;
}

std::string listed_section(const KeyParts& parts) {
  std::string name = ascii_lower(parts.section);
  if (!parts.subsection.empty()) name += "." + parts.subsection;
  return name;
}

std::string listed_key(std::string_view key) {
  KeyParts parts = key_parts(key);
  return listed_section(parts) + "." + ascii_lower(parts.variable);
}

// How a line of the file ends, so a rewritten line ends the same way.
std::string line_ending(const std::string& bytes, size_t end) {
  if (end >= 2 && bytes.compare(end - 2, 2, "\r\n") == 0) return "\r\n";
  if (end >= 1 && bytes[end - 1] == '\n') return "\n";
  return "";
}

bool ends_line(const std::string& bytes) { return bytes.empty() || bytes.back() == '\n'; }

struct Insert {
  Pos pos;
  std::string text;
};

class Planner {
 public:
  explicit Planner(const ConfigPlanInput& in) : in_(in), text_(*in.text), bytes_(text_.bytes) {
    removed_.assign(text_.entries.size(), false);
    replaced_.assign(text_.entries.size(), std::nullopt);
    for (size_t i = 0; i < text_.entries.size(); ++i) {
      const TextEntry& e = text_.entries[i];
      if (is_managed_rule(e, in_.managed_prefix) && in_.held_values.count(*e.value) == 0) {
        managed_.push_back(i);
        if (first_managed_ == SIZE_MAX) first_managed_ = i;
      }
    }
    find_slots();
  }

  ConfigPlan plan() {
    for (const ConfigEntry& setting : in_.settings) apply_setting(setting);
    if (in_.rules) place_rules(*in_.rules);
    return emit();
  }

 private:
  // Where a section of the application's may begin: before a header (and
  // the comments just above it, which belong to it) and at the end of the
  // file (before a closing comment such as an editor's mode line).
  void find_slots() {
    for (const TextSection& s : text_.sections) slots_.push_back(before_comments(s.line_begin));
    slots_.push_back(before_comments(bytes_.size()));
  }

  // The start of the run of blank and comment lines that ends at `at`, but
  // never before the end of the entry or header ahead of it.
  size_t before_comments(size_t at) const {
    size_t floor = 0;
    for (const TextEntry& e : text_.entries) {
      if (e.end <= at) floor = std::max(floor, e.end);
    }
    for (const TextSection& s : text_.sections) {
      if (s.end <= at) floor = std::max(floor, std::min(at, line_after(s.end)));
    }
    size_t start = at;
    while (start > floor) {
      const size_t search = bytes_[start - 1] == '\n' ? start - 1 : start;
      const size_t nl = search == 0 ? std::string::npos : bytes_.rfind('\n', search - 1);
      const size_t line = nl == std::string::npos ? 0 : nl + 1;
      if (line < floor) break;
      std::string_view body = std::string_view(bytes_).substr(line, start - line);
      const size_t first = body.find_first_not_of(" \t\r\n");
      if (first != std::string_view::npos && body[first] != '#' && body[first] != ';') break;
      start = line;
    }
    // Only a whole line may start a section of ours.
    if (start > 0 && bytes_[start - 1] != '\n') return at;
    return start;
  }

  size_t line_after(size_t at) const {
    size_t nl = bytes_.find('\n', at);
    return nl == std::string::npos ? bytes_.size() : nl + 1;
  }

  Pos entry_pos(size_t i) const { return {text_.entries[i].begin, 2, 0}; }

  // Keys: the last value is replaced where it stands; a new key joins the
  // last section of its name ahead of the rules, or a new section placed
  // ahead of them, so that setting a key never buries a rule.
  void apply_setting(const ConfigEntry& setting) {
    const std::string key = listed_key(setting.key);
    std::vector<size_t> found;
    for (size_t i = 0; i < text_.entries.size(); ++i) {
      if (!removed_[i] && text_.entries[i].key == key) found.push_back(i);
    }
    if (!setting.value) {
      for (size_t i : found) removed_[i] = true;
      return;
    }
    const KeyParts parts = key_parts(setting.key);
    if (!found.empty()) {
      const size_t last = found.back();
      const TextEntry& e = text_.entries[last];
      if (e.value == setting.value) {
        replaced_[last].reset();
        return;
      }
      const std::string lead = e.after_header ? "" : bytes_.substr(e.line_begin, e.begin - e.line_begin);
      const std::string name = bytes_.substr(e.begin, parts.variable.size());
      replaced_[last] = lead + name + " = " + quoted_config_value(*setting.value) + line_ending(bytes_, e.end);
      return;
    }
    const std::string section = listed_section(parts);
    const size_t limit = first_managed_ == SIZE_MAX ? SIZE_MAX : text_.entries[first_managed_].begin;
    std::optional<size_t> target;
    for (size_t s = 0; s < text_.sections.size(); ++s) {
      if (text_.sections[s].name == section && text_.sections[s].end <= limit) target = s;
    }
    const std::string line = "\t" + parts.variable + " = " + quoted_config_value(*setting.value) + "\n";
    if (target) {
      size_t at = line_after(text_.sections[*target].end);
      for (const TextEntry& e : text_.entries) {
        if (e.section == *target) at = std::max(at, e.end);
      }
      section_keys_[at].push_back({key, line});
      return;
    }
    size_t slot = slots_.back();
    if (first_managed_ != SIZE_MAX) slot = slot_before(text_.entries[first_managed_].section);
    auto same = std::find_if(new_sections_.begin(), new_sections_.end(),
                             [&](const NewSection& n) { return n.slot == slot && n.name == section; });
    if (same == new_sections_.end()) {
      new_sections_.push_back({slot, section, config_section_header(parts.section, parts.subsection), {}});
      same = new_sections_.end() - 1;
    }
    same->lines.push_back({key, line});
  }

  size_t slot_before(size_t section) const { return slots_[section]; }

  // Every key a setting inserts, with its place, for the rules' bounds.
  std::vector<std::pair<Pos, std::string>> inserted_keys() const {
    std::vector<std::pair<Pos, std::string>> out;
    for (const auto& [at, lines] : section_keys_) {
      for (const auto& l : lines) out.push_back({Pos{at, 0, 0}, l.first});
    }
    for (const NewSection& n : new_sections_) {
      for (const auto& l : n.lines) out.push_back({Pos{n.slot, 0, 1}, l.first});
    }
    return out;
  }

  struct Bounds {
    Pos lo = kFirst;
    std::optional<size_t> lo_entry;  // the user's entry that sets lo
    // The user's own conditional includes of folders inside, in file order:
    // those after the rule keep winning, those before it cannot.
    std::vector<std::pair<Pos, size_t>> inner;

    Pos hi_after(Pos at) const {
      for (const auto& [pos, entry] : inner) {
        if (at < pos) return pos;
      }
      return kLast;
    }
    std::optional<size_t> lost_before(Pos at) const {
      std::optional<size_t> lost;
      for (const auto& [pos, entry] : inner) {
        if (pos < at) lost = entry;
      }
      return lost;
    }
  };

  // What the user's own lines ask of a rule.
  Bounds user_bounds(const WantedRule& rule, const std::vector<std::pair<Pos, std::string>>& inserted) const {
    Bounds b;
    auto raise = [&](Pos p, std::optional<size_t> entry) {
      if (p > b.lo) b.lo = p, b.lo_entry = entry;
    };
    for (size_t i = 0; i < text_.entries.size(); ++i) {
      const TextEntry& e = text_.entries[i];
      if (removed_[i] || is_managed_rule(e, in_.managed_prefix)) continue;
      if (!is_include(e)) {
        if (rule.keys.count(e.key) != 0) raise(entry_pos(i), i);
        continue;
      }
      if (i < in_.included_keys.size() && intersects(in_.included_keys[i], rule.keys)) raise(entry_pos(i), i);
      if (std::optional<UserCondition> c = user_condition(e.key, in_.home, in_.ignore_case)) {
        if (covers(*c, rule.folder)) {
          raise(entry_pos(i), i);
        } else if (inside(*c, rule.folder)) {
          b.inner.push_back({entry_pos(i), i});
        }
      }
    }
    for (const auto& [pos, key] : inserted) {
      if (rule.keys.count(key) != 0) raise(pos, std::nullopt);
    }
    return b;
  }

  void place_rules(const std::vector<WantedRule>& rules) {
    const auto inserted = inserted_keys();
    std::vector<Bounds> user;
    for (const WantedRule& r : rules) user.push_back(user_bounds(r, inserted));
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> copies;
    for (size_t i : managed_) copies[{text_.entries[i].key, text_.entries[i].value.value_or("")}].push_back(i);

    std::set<size_t> must_move;  // rules whose copy stands right but blocks an outer rule
    for (;;) {
      std::vector<std::optional<Pos>> at(rules.size());
      std::vector<bool> kept(rules.size(), false);
      std::vector<size_t> kept_entry(rules.size(), SIZE_MAX);
      for (size_t i = 0; i < rules.size(); ++i) {
        if (must_move.count(i) != 0) continue;
        Pos lo = user[i].lo;
        for (size_t j = 0; j < i; ++j) {
          if (kept[j] && same_or_outer(rules[j], rules[i], in_.ignore_case)) lo = std::max(lo, *at[j]);
        }
        auto found = copies.find({listed_key(rules[i].key), rules[i].value});
        if (found == copies.end()) continue;
        for (size_t e : found->second) {
          if (lo < entry_pos(e) && entry_pos(e) < user[i].hi_after(lo) && !used_.count(e)) {
            kept[i] = true;
            kept_entry[i] = e;
            at[i] = entry_pos(e);
            used_.insert(e);
            break;
          }
        }
      }
      std::optional<size_t> blocker;
      placed_.clear();
      warnings_.clear();
      size_t seq = 0;
      for (size_t i = 0; i < rules.size() && !blocker; ++i) {
        if (kept[i]) continue;
        Pos lo = user[i].lo;
        Pos kept_below = kLast;  // the first kept rule of a folder inside
        std::optional<size_t> kept_hi;
        for (size_t j = 0; j < rules.size(); ++j) {
          if (j == i || !at[j]) continue;
          if (j < i && same_or_outer(rules[j], rules[i], in_.ignore_case)) lo = std::max(lo, *at[j]);
          if (j > i && kept[j] && same_or_outer(rules[i], rules[j], in_.ignore_case) && *at[j] < kept_below) {
            kept_below = *at[j];
            kept_hi = j;
          }
        }
        std::optional<Pos> slot = latest_slot(lo, std::min(user[i].hi_after(lo), kept_below), ++seq);
        if (!slot && kept_hi) {
          blocker = kept_hi;
          break;
        }
        if (!slot) slot = Pos{bytes_.size(), 1, seq};
        at[i] = *slot;
        placed_.push_back({*slot, i});
      }
      if (blocker) {
        must_move.insert(*blocker);
        used_.clear();
        continue;
      }
      // Where the user's own lines leave no place ahead of an include of
      // theirs, the bound folder keeps its profile, and the user is told.
      for (size_t i = 0; i < rules.size(); ++i) {
        if (std::optional<size_t> lost = user[i].lost_before(*at[i])) {
          warnings_.push_back("Folder " + rules[i].folder + ": " + text_.entries[*lost].key +
                              " no longer wins inside it, since " + lo_name(user[i]) + " comes after it");
        }
      }
      rules_ = &rules;
      return;
    }
  }

  std::string lo_name(const Bounds& b) const {
    return b.lo_entry ? text_.entries[*b.lo_entry].key : std::string("a key this application sets");
  }

  std::optional<Pos> latest_slot(Pos lo, Pos hi, size_t seq) const {
    for (size_t k = slots_.size(); k-- > 0;) {
      Pos p{slots_[k], 1, seq};
      if (lo < p && p < hi) return p;
    }
    return std::nullopt;
  }

  ConfigPlan emit() {
    ConfigPlan plan;
    plan.warnings = warnings_;
    // Managed entries that no rule keeps go; so does a header of ours left
    // with nothing under it.
    if (rules_) {
      for (size_t i : managed_) {
        if (!used_.count(i)) removed_[i] = true;
      }
    }
    std::vector<bool> header_removed(text_.sections.size(), false);
    if (rules_) {
      std::vector<int> live(text_.sections.size(), 0), gone(text_.sections.size(), 0);
      for (size_t i = 0; i < text_.entries.size(); ++i) {
        const TextEntry& e = text_.entries[i];
        if (removed_[i] && is_managed_rule(e, in_.managed_prefix)) {
          ++gone[e.section];
        } else if (!removed_[i] || !is_managed_rule(e, in_.managed_prefix)) {
          ++live[e.section];
        }
      }
      for (size_t s = 0; s < text_.sections.size(); ++s) {
        header_removed[s] = gone[s] > 0 && live[s] == 0 && text_.sections[s].alone;
      }
    }

    struct Edit {
      Pos pos;
      TextEdit edit;
    };
    std::vector<Edit> edits;
    for (size_t s = 0; s < text_.sections.size(); ++s) {
      if (!header_removed[s]) continue;
      const TextSection& h = text_.sections[s];
      edits.push_back({{h.line_begin, 2, 0}, {h.line_begin, line_after(h.end), ""}});
    }
    for (size_t i = 0; i < text_.entries.size(); ++i) {
      const TextEntry& e = text_.entries[i];
      const bool header_line_gone = e.after_header && header_removed[e.section];
      if (removed_[i] && !header_line_gone) {
        if (e.after_header) {
          edits.push_back({entry_pos(i), {e.begin, e.end - line_ending(bytes_, e.end).size(), ""}});
        } else {
          edits.push_back({entry_pos(i), {e.line_begin, e.end, ""}});
        }
      } else if (replaced_[i] && !removed_[i]) {
        const size_t from = e.after_header ? e.begin : e.line_begin;
        edits.push_back({entry_pos(i), {from, e.end, *replaced_[i]}});
      }
    }
    for (const auto& [at, lines] : section_keys_) {
      std::string text = ends_line(bytes_.substr(0, at)) ? "" : "\n";
      for (const auto& l : lines) text += l.second;
      if (!lines.empty()) edits.push_back({{at, 0, 0}, {at, at, text}});
    }
    size_t seq = 0;
    for (const NewSection& n : new_sections_) {
      std::string text = ends_line(bytes_.substr(0, n.slot)) ? "" : "\n";
      text += n.header;
      for (const auto& l : n.lines) text += l.second;
      edits.push_back({{n.slot, 0, ++seq}, {n.slot, n.slot, text}});
    }
    for (const auto& [pos, i] : placed_) {
      const WantedRule& r = (*rules_)[i];
      const KeyParts parts = key_parts(r.key);
      std::string text = ends_line(bytes_.substr(0, pos.offset)) ? "" : "\n";
      text += config_section_header(parts.section, parts.subsection) + "\t" + parts.variable + " = " +
              quoted_config_value(r.value) + "\n";
      edits.push_back({pos, {pos.offset, pos.offset, text}});
    }
    // Insertions at one byte keep their order; a removal or replacement
    // starting there follows them.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
      return std::tie(a.edit.begin, a.pos) < std::tie(b.edit.begin, b.pos);
    });
    // Only the first insertion at a byte may need to end the line before it.
    size_t last_insert = SIZE_MAX;
    for (Edit& e : edits) {
      if (e.edit.begin == e.edit.end && e.edit.begin == last_insert && e.edit.text.starts_with('\n')) {
        e.edit.text.erase(0, 1);
      }
      if (e.edit.begin == e.edit.end) last_insert = e.edit.begin;
      plan.edits.push_back(std::move(e.edit));
    }
    return plan;
  }

  const ConfigPlanInput& in_;
  const ConfigText& text_;
  const std::string& bytes_;
  std::vector<bool> removed_;
  std::vector<std::optional<std::string>> replaced_;
  std::vector<size_t> managed_;
  size_t first_managed_ = SIZE_MAX;
  std::vector<size_t> slots_;  // one per section, then the end of the file
  // Key lines added to an existing section, by the byte they go before.
  std::map<size_t, std::vector<std::pair<std::string, std::string>>> section_keys_;
  // Key lines in sections of their own, in the order they were first needed.
  struct NewSection {
    size_t slot;
    std::string name;
    std::string header;
    std::vector<std::pair<std::string, std::string>> lines;
  };
  std::vector<NewSection> new_sections_;
  std::set<size_t> used_;                      // managed entries that stay
  std::vector<std::pair<Pos, size_t>> placed_;  // rules written anew
  const std::vector<WantedRule>* rules_ = nullptr;
  std::vector<std::string> warnings_;
};

}  // namespace

bool is_managed_rule(const TextEntry& entry, std::string_view managed_prefix) {
  return entry.key.starts_with("includeif.") && entry.key.ends_with(".path") && entry.value &&
         entry.value->starts_with(managed_prefix);
}

ConfigPlan plan_global_config(const ConfigPlanInput& input) { return Planner(input).plan(); }

std::string apply_text_edits(std::string_view bytes, const std::vector<TextEdit>& edits) {
  std::string out;
  out.reserve(bytes.size() + 256);
  size_t at = 0;
  for (const TextEdit& e : edits) {
    if (e.begin > at) out.append(bytes.substr(at, e.begin - at));
    out += e.text;
    at = std::max(at, e.end);
  }
  if (at < bytes.size()) out.append(bytes.substr(at));
  return out;
}

}  // namespace ostrel::git
