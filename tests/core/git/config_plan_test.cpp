// The planner of the global configuration, without git: what it makes of a
// file for each layout that once left a bound folder with the wrong person.

#include "core/git/config_plan.h"

#include <gtest/gtest.h>

namespace ostrel::git {
namespace {

// Tells the program's own rules from the user's: an include whose path starts with this may be
// moved or removed, any other is left where it stands.
const std::string kPrefix = "/d/includes/";
// The keys that a rule's file is taken to set, in lower case as the parser reports them. A later
// line matters to a rule only if it sets one of these.
const std::set<std::string> kKeys = {"user.name", "user.email", "core.sshcommand"};

// Builds a wanted rule in the form the planner takes; a test passes other keys only when the
// contents of the rule's file should differ.
WantedRule rule(const std::string& folder, const std::string& file, std::set<std::string> keys = kKeys) {
  return {"includeIf.gitdir:" + folder + "/.path", kPrefix + file, folder, std::move(keys)};
}

// The text expected for one rule. The kind can be changed to write the older gitdir/i: form, which
// the planner has to recognise and replace.
std::string block(const std::string& folder, const std::string& file, const std::string& kind = "gitdir:") {
  return "[includeIf \"" + kind + folder + "/\"]\n\tpath = " + kPrefix + file + "\n";
}

// The number of edits is kept beside the text, so that a test can tell a file left alone from one
// rewritten to the same content.
struct Planned {
  std::string text;
  size_t edits = 0;
  std::vector<std::string> warnings;
};

// Parses the text, plans and applies the edits in one step. For the rules, nullopt leaves the
// existing ones out of the plan, while an empty list says that none is wanted and removes them.
Planned plan(const std::string& before, std::optional<std::vector<WantedRule>> rules,
             std::vector<ConfigEntry> settings = {}, std::vector<std::set<std::string>> included = {},
             std::set<std::string> held = {}) {
  Result<ConfigText> text = parse_config_text(before);
  EXPECT_TRUE(text.ok()) << before;
  ConfigPlanInput in;
  // Only a pointer is handed over, so the parsed text must live until the plan has been made.
  in.text = &text.value();
  in.included_keys = std::move(included);
  // The planner pairs these sets with the entries by position. Filling up with empty sets lets a
  // test list only the first few.
  in.included_keys.resize(text.value().entries.size());
  in.settings = std::move(settings);
  in.rules = std::move(rules);
  in.managed_prefix = kPrefix;
  in.held_values = std::move(held);
  // Makes "~/w" and "/h/w" the same folder, which one of the cases below depends on.
  in.home = "/h";
  ConfigPlan p = plan_global_config(in);
  // The edits refer to the bytes that were parsed, so they are applied to those and not to a text
  // built anew.
  return {apply_text_edits(text.value().bytes, p.edits), p.edits.size(), p.warnings};
}

struct Case {
  const char* name;
  std::string before;
  std::vector<WantedRule> rules;
  std::string after;
};

// Git lets the last value read win. A rule therefore has to stand after the global [user] section
// and after the rules of its outer folders: for a repository in /w/a both /w and /w/a apply, and
// /w/a wins only by coming later.
TEST(ConfigPlan, RulesStandWhereTheInnermostFolderWins) {
  const std::string user = "[user]\n\tname = Global\n";
  const Case cases[] = {
      {"a rule into an empty file", "", {rule("/w", "a.gitconfig")}, block("/w", "a.gitconfig")},
      {"a file without a last line feed", "[user]\n\tname = G", {rule("/w", "a.gitconfig")},
       "[user]\n\tname = G\n" + block("/w", "a.gitconfig")},
      {"a comment at the end keeps its place and stays last",
       user + block("/w", "a.gitconfig") + "# vim: set ft=gitconfig:\n",
       {rule("/w", "a.gitconfig"), rule("/w/a", "b.gitconfig")},
       user + block("/w", "a.gitconfig") + block("/w/a", "b.gitconfig") + "# vim: set ft=gitconfig:\n"},
      {"a section emptied beside a comment is not used again",
       user + "[includeIf \"gitdir:/w/a/\"]\n# mine\n\tpath = /d/includes/b.gitconfig\n",
       {rule("/w", "a.gitconfig"), rule("/w/a", "b.gitconfig")},
       user + block("/w", "a.gitconfig") + "[includeIf \"gitdir:/w/a/\"]\n# mine\n\tpath = /d/includes/b.gitconfig\n"},
      {"a [user] appended after a rule: the rule moves behind it", block("/w", "a.gitconfig") + user,
       {rule("/w", "a.gitconfig")}, user + block("/w", "a.gitconfig")},
      {"an outer rule after an inner one: the inner one moves",
       user + block("/w/a", "b.gitconfig") + block("/w", "a.gitconfig"),
       {rule("/w", "a.gitconfig"), rule("/w/a", "b.gitconfig")},
       user + block("/w", "a.gitconfig") + block("/w/a", "b.gitconfig")},
      {"the user's own include of an inner folder keeps winning",
       user + "[includeIf \"gitdir:/w/special/\"]\n\tpath = /mine.gitconfig\n", {rule("/w", "a.gitconfig")},
       user + block("/w", "a.gitconfig") + "[includeIf \"gitdir:/w/special/\"]\n\tpath = /mine.gitconfig\n"},
      {"the user's own include of the same folder gives way",
       user + "[includeIf \"gitdir:~/w/\"]\n\tpath = /mine.gitconfig\n" + "[alias]\n\tst = status\n",
       {rule("/h/w", "a.gitconfig")},
       user + "[includeIf \"gitdir:~/w/\"]\n\tpath = /mine.gitconfig\n" + "[alias]\n\tst = status\n" +
           block("/h/w", "a.gitconfig")},
      {"copies of a rule become the one that stands right",
       block("/w", "a.gitconfig") + user + block("/w", "a.gitconfig"), {rule("/w", "a.gitconfig")},
       user + block("/w", "a.gitconfig")},
      {"a rule of the older form is replaced", user + block("/w", "a.gitconfig", "gitdir/i:"),
       {rule("/w", "a.gitconfig")}, user + block("/w", "a.gitconfig")},
      {"a rule that is not wanted goes, the user's lines stay",
       user + "# before\n" + block("/w", "a.gitconfig") + "[alias]\n\tst = status\n", {},
       user + "# before\n" + "[alias]\n\tst = status\n"},
      {"a rule sharing the user's section leaves it whole",
       user + "[includeIf \"gitdir:/w/\"]\n\tpath = /mine.gitconfig\n\tpath = /d/includes/a.gitconfig\n", {},
       user + "[includeIf \"gitdir:/w/\"]\n\tpath = /mine.gitconfig\n"},
      {"a quote in a folder name is written so that git reads it back", "",
       {rule("/w/a\"b", "a.gitconfig")}, "[includeIf \"gitdir:/w/a\\\"b/\"]\n\tpath = /d/includes/a.gitconfig\n"},
  };
  for (const Case& c : cases) {
    Planned p = plan(c.before, c.rules);
    EXPECT_EQ(p.text, c.after) << c.name;
    // Each of these files has a place that is right for every rule, so nothing is left to warn
    // about.
    EXPECT_TRUE(p.warnings.empty()) << c.name;
    // Planning again from the result changes nothing.
    EXPECT_EQ(plan(p.text, c.rules).edits, 0u) << c.name;
  }
}

// The sets go by entry: 0 is user.name, 1 the rule's path and 2 the include of ~/.local. With
// user.name in set 2 the include would override the rule, which then moves behind it; with
// alias.st they do not touch, and the file stays as it is.
TEST(ConfigPlan, AnIncludeAfterTheRulesMovesThemOnlyWhenItSetsTheirKeys) {
  const std::string before = "[user]\n\tname = G\n" + block("/w", "a.gitconfig") + "[include]\n\tpath = ~/.local\n";
  Planned sets = plan(before, std::vector{rule("/w", "a.gitconfig")}, {}, {{}, {}, {"user.name"}});
  EXPECT_EQ(sets.text, "[user]\n\tname = G\n[include]\n\tpath = ~/.local\n" + block("/w", "a.gitconfig"));
  Planned unrelated = plan(before, std::vector{rule("/w", "a.gitconfig")}, {}, {{}, {}, {"alias.st"}});
  EXPECT_EQ(unrelated.edits, 0u);
}

// Thirty inner rules stand in the file already and their outer folder /x is added. Putting the new
// rule ahead of them takes one edit; adding it at the end would force all thirty to move.
TEST(ConfigPlan, AShallowFolderAddedMovesNoOtherRule) {
  std::string before = "[user]\n\tname = G\n";
  std::vector<WantedRule> wanted = {rule("/x", "s.gitconfig")};
  for (int i = 0; i < 30; ++i) {
    const std::string folder = "/x/p" + std::to_string(i);
    before += block(folder, "p" + std::to_string(i) + ".gitconfig");
    wanted.push_back(rule(folder, "p" + std::to_string(i) + ".gitconfig"));
  }
  Planned p = plan(before, wanted);
  EXPECT_EQ(p.edits, 1u);
  // The new rule starts right where the [user] section ends, ahead of the first inner rule.
  EXPECT_EQ(p.text.find(block("/x", "s.gitconfig")), std::string("[user]\n\tname = G\n").size());
}

// New settings go ahead of the rules, because a value after a rule would override it in the rule's
// own folder. A replaced value keeps its indentation but loses the comment behind it, and a
// section whose keys are all unset keeps its header.
TEST(ConfigPlan, SettingsGoWhereNoRuleIsBuried) {
  const std::string rules = block("/w", "a.gitconfig");
  struct SettingCase {
    const char* name;
    std::string before;
    // A setting without a value asks for its key to be removed, with all its copies.
    std::vector<ConfigEntry> settings;
    std::string after;
  };
  const SettingCase cases[] = {
      {"a value is replaced where it stands", "[user]\n  name = Old # mine\n" + rules, {{"user.name", "New"}},
       "[user]\n  name = New\n" + rules},
      {"a new key joins its section ahead of the rules", "[user]\n\tname = A\n[core]\n\tbare = false\n" + rules,
       {{"core.editor", "vim"}}, "[user]\n\tname = A\n[core]\n\tbare = false\n\teditor = vim\n" + rules},
      {"a new section stands ahead of the rules", "[user]\n\tname = A\n" + rules,
       {{"core.editor", "vim"}, {"core.sshCommand", "ssh"}},
       "[user]\n\tname = A\n[core]\n\teditor = vim\n\tsshCommand = ssh\n" + rules},
      {"an unset key goes, every copy of it", "[core]\n\teditor = a\n\teditor = b\n[user]\n\tname = A\n",
       {{"core.editor", std::nullopt}}, "[core]\n[user]\n\tname = A\n"},
      {"a value that needs quotes gets them", "", {{"user.name", " Ada # 1"}}, "[user]\n\tname = \" Ada # 1\"\n"},
      {"a key on its header's line", "[user] name = Old\n", {{"user.name", "New"}}, "[user] name = New\n"},
  };
  for (const SettingCase& c : cases) {
    // With nullopt for the rules, only the settings can cause edits, so the rule blocks must come
    // through unchanged.
    Planned p = plan(c.before, std::nullopt, c.settings);
    EXPECT_EQ(p.text, c.after) << c.name;
  }
  // A buried value is replaced where it stands, and the rules move behind it.
  Planned buried = plan(rules + "[user]\n\tname = Old\n", std::vector{rule("/w", "a.gitconfig")}, {{"user.name", "New"}});
  // The replacement alone would leave the rule overridden by [user], so one plan has to do both
  // the edit and the move.
  EXPECT_EQ(buried.text, "[user]\n\tname = New\n" + rules);
  // Nothing to do when every value is there already.
  EXPECT_EQ(plan("[user]\n\tname = A\n" + rules, std::vector{rule("/w", "a.gitconfig")}, {{"user.name", "A"}}).edits, 0u);
}

// The rule for /w must follow [user] to win over its name, and thereby also follows the user's
// include for /w/inner, which it should not override. Both cannot be met: the rule goes behind
// [user], the user's lines stay, and the warning names the two entries in conflict.
TEST(ConfigPlan, WhenTheUsersLinesLeaveNoRightPlaceTheWarningNamesThem) {
  const std::string before = "[includeIf \"gitdir:/w/inner/\"]\n\tpath = /mine.gitconfig\n[user]\n\tname = G\n";
  Planned p = plan(before, std::vector{rule("/w", "a.gitconfig")});
  EXPECT_EQ(p.text, before + block("/w", "a.gitconfig"));
  ASSERT_EQ(p.warnings.size(), 1u);
  EXPECT_EQ(p.warnings[0],
            "Folder /w: includeif.gitdir:/w/inner/.path no longer wins inside it, since user.name comes after it");
}

TEST(ConfigPlan, AnOuterRuleOverridingTheUsersIncludeStillStandsAheadOfTheInnerRules) {
  const std::string head =
      "[user]\n\tname = G\n[includeIf \"gitdir:/w/c/\"]\n\tpath = /mine\n[include]\n\tpath = /local\n";
  const std::string inner = block("/w/a", "a.gitconfig") + block("/w/c", "c.gitconfig");
  // Set 2 belongs to the include of /local. Since that sets user.email, the rule for /w has to
  // come after it, and so after the user's include for /w/c.
  Planned p = plan(head + inner, std::vector{rule("/w", "w.gitconfig"), rule("/w/a", "a.gitconfig"), rule("/w/c", "c.gitconfig")},
                   {}, {{}, {}, {"user.email"}});
  // Giving way on the user's include does not free the rule from the other limit: it still goes
  // ahead of /w/a and /w/c, not to the end of the file.
  EXPECT_EQ(p.text, head + block("/w", "w.gitconfig") + inner);
  ASSERT_EQ(p.warnings.size(), 1u);
  EXPECT_EQ(p.warnings[0], "Folder /w: includeif.gitdir:/w/c/.path no longer wins inside it, since include.path comes after it");
}

TEST(ConfigPlan, OnlyTheUsersIncludesThatCannotStayAheadAreOverridden) {
  // The same include of the user's stands twice: before the include that a
  // rule must follow, and again after the rules. The later one keeps winning.
  const std::string mine = "[includeIf \"gitdir:/w/s/\"]\n\tpath = /mine\n";
  const std::string head = "[user]\n\tname = G\n" + mine + "[include]\n\tpath = /local\n";
  // The fourth entry, the second copy of the user's include, gets an empty set from plan().
  Planned p = plan(head + mine, std::vector{rule("/w", "w.gitconfig")}, {}, {{}, {}, {"user.email"}});
  // The rule goes between the two copies: behind /local, as it must, but no further, so the later
  // copy still wins in /w/s. The warning is about the earlier one.
  EXPECT_EQ(p.text, head + block("/w", "w.gitconfig") + mine);
  ASSERT_EQ(p.warnings.size(), 1u);
  EXPECT_EQ(p.warnings[0], "Folder /w: includeif.gitdir:/w/s/.path no longer wins inside it, since include.path comes after it");
}

TEST(ConfigPlan, RulesOfAFileThatCouldNotBeWrittenStay) {
  const std::string before = "[user]\n\tname = G\n" + block("/w", "held.gitconfig");
  // The empty list alone would remove the rule; its path among the held values keeps it, so the
  // folder does not lose its identity over a failed write.
  EXPECT_EQ(plan(before, std::vector<WantedRule>{}, {}, {}, {kPrefix + "held.gitconfig"}).edits, 0u);
}

// One text covers the odd forms: a byte order mark, a comment after a quoted value, a value
// continued over a line end, a key on its header's line and a carriage return before the line
// feed.
TEST(ConfigText, ReadsAsGitDoes) {
  Result<ConfigText> text = parse_config_text(
      "\xef\xbb\xbf# c\n[Core]\n\tEditor = \"a b\" ; c\n[includeIf \"gitdir:/x\\\"y/\"] path = p\\\n q\n"
      "[old.Sub]\n\tbare\r\n");
  ASSERT_TRUE(text.ok()) << text.error();
  ASSERT_EQ(text.value().entries.size(), 3u);
  // Section and key names are lowered, so "Core" and "Editor" are found as core.editor whatever
  // their spelling in the file.
  EXPECT_EQ(text.value().entries[0].key, "core.editor");
  EXPECT_EQ(text.value().entries[0].value, "a b");
  EXPECT_EQ(text.value().entries[1].key, "includeif.gitdir:/x\"y/.path");
  // The backslash and the line feed vanish but the space after them stays, so "p" and " q" join to
  // "p q".
  EXPECT_EQ(text.value().entries[1].value, "p q");
  // Marks a key that shares its header's line, so an edit of the key must not take the whole line
  // and the header with it.
  EXPECT_TRUE(text.value().entries[1].after_header);
  // In the dotted form of a header the subsection is lowered too, unlike one in quotes, which
  // keeps its case.
  EXPECT_EQ(text.value().entries[2].key, "old.sub.bare");
  // A key without an equals sign has no value at all, which is not the same as an empty one.
  EXPECT_EQ(text.value().entries[2].value, std::nullopt);
  // In turn: a header that is not closed, a key before any section, a quote left open and an
  // unknown escape. Git refuses such files as well, so parsing fails instead of planning from a
  // guess.
  for (const char* refused : {"[user\n", "name = x\n", "[u]\n\tn = \"open\n", "[u]\n\tn = a\\q\n"}) {
    EXPECT_FALSE(parse_config_text(refused).ok()) << refused;
  }
}

}  // namespace
}  // namespace ostrel::git
