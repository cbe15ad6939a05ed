// The texts the engine writes into and reads back from the configuration.
#include <gtest/gtest.h>

#include "core/git/editor_command.h"
#include "core/git/include_file_names.h"
#include "core/git/folder_rule_entry.h"
#include "core/git/ssh_command.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

// The mapping cannot be fully reversed: "sublime" and "subl" share the command subl -n -w, which
// reads back as "subl". Names without a command of their own, such as "vim", are used as they are.
TEST(EditorCommand, MapsNamesBothWays) {
  struct Case {
    const char* name;
    const char* command;
    const char* read_back;
  };
  const Case cases[] = {
      {"code", "code --wait", "code"},
      {"atom", "atom --wait", "atom"},
      {"subl", "subl -n -w", "subl"},
      {"sublime", "subl -n -w", "subl"},
      {"notepad++", "notepad++ -multiInst -notabbar -nosession -noPlugin", "notepad++"},
      {"vim", "vim", "vim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(editor_config_value(c.name), c.command);
    EXPECT_EQ(editor_from_config_value(c.command), c.read_back);
  }
  // Only the exact command text is turned back into a name. One space too many, inside or in
  // front, makes it a command the user wrote, which is returned unchanged.
  EXPECT_EQ(editor_from_config_value("code  --wait"), "code  --wait");
  EXPECT_EQ(editor_from_config_value(" code --wait"), " code --wait");
  // Names are matched with letter case, so "Code" is taken for a command and gets no --wait.
  EXPECT_EQ(editor_config_value("Code"), "Code");
}

// The first -i decides, even when its path is empty: "-i '' -i /second" gives an empty key, not
// /second. The path may be attached, so "-id" means the key "d", and a quote that is never closed
// runs to the end of the text.
TEST(SshKeyFromCommand, TakesThePathNamedByDashI) {
  struct Case {
    const char* command;
    const char* key;
  };
  const Case cases[] = {
      {"", ""},
      {"ssh -i '/home/u/my keys/id' -o IdentitiesOnly=yes", "/home/u/my keys/id"},
      {"ssh -i '' -o x", ""},
      {"ssh -i /k/id -o x", "/k/id"},
      {"ssh -i/k/id", "/k/id"},
      {"ssh -i 'unterminated", "unterminated"},
      {"ssh -i\t\t'/k/id'", "/k/id"},
      {"ssh -o IdentitiesOnly=yes", ""},
      {"ssh -o x -i", ""},
      {"ssh", ""},
      {"ssh\xE3\x80\x80-i\xE3\x80\x80/k/ideo", "/k/ideo"},  // U+3000 separates words
      {"ssh -i '' -i /second", ""},
      {"ssh -id", "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(ssh_key_from_command(c.command), c.key);
  }
}

TEST(SshCommandForKey, QuotesTheExpandedPathOfAnExistingKey) {
  testing::TempHome home;
  // The space in the file name makes the quoting matter: unquoted, the shell would split the path
  // into two words.
  testing::make_file(home.home() / ".ssh" / "id work");
  std::string expanded = (home.home() / ".ssh" / "id work").string();

  // The outer blanks are trimmed while the one inside the name is kept.
  Result<std::string> command = ssh_command_for_key("  ~/.ssh/id work ");
  ASSERT_TRUE(command.ok()) << command.error();
  EXPECT_EQ(command.value(), "ssh -i '" + expanded + "' -o IdentitiesOnly=yes");
  // Writing and reading must agree, or a key stored by an activation would be read back as a
  // different path.
  EXPECT_EQ(ssh_key_from_command(command.value()), expanded);

  EXPECT_EQ(ssh_command_for_key("~/.ssh/missing").error(), "SSH key file does not exist");
  EXPECT_EQ(ssh_command_for_key("relative/id").error(), "SSH key path must be absolute");
}

// The path is put between single quotes, so a quote inside it would end them early. "~/id" itself
// has none; the refusal shows that the check looks at the path after the home folder is filled in.
TEST(SshCommandForKey, RefusesAHomeFolderWithASingleQuote) {
  testing::TempDir dir;
  std::filesystem::path home = dir.path() / "o'brien";
  testing::make_file(home / "id");
  testing::ScopedEnv env("HOME", home.string());
  EXPECT_EQ(ssh_command_for_key("~/id").error(), "SSH key path must not contain single quotes");
}

// Counts characters, not bytes: the two bytes of an accented letter and the four of an emoji each
// give one underscore. Dots and slashes are replaced as well, so "../x" becomes "___x" and cannot
// lead out of the folder.
TEST(IncludeFileStem, ReplacesEveryOtherCharacterByOneUnderscore) {
  struct Case {
    const char* id;
    const char* stem;
  };
  const Case cases[] = {
      {"work-2024", "work-2024"}, {"a.b", "a_b"},     {"my id", "my_id"},
      {"caf\xC3\xA9", "caf_"},    {"\xF0\x9F\x98\x80x", "_x"}, {"../x", "___x"},
  };
  for (const Case& c : cases) EXPECT_EQ(include_file_stem(c.id), c.stem) << c.id;
}

// Stems come back in the order of the ids. The first id keeps the plain stem and later ones take
// the lowest free number from 2 on; in the third check "a_b" gets -3, because "a_b-2" belongs to
// the last id.
TEST(IncludeFileStem, CollidingIdsGetDistinctStems) {
  using Stems = std::vector<std::string>;
  EXPECT_EQ(unique_include_file_stems({"a.b", "a_b"}), (Stems{"a_b", "a_b-2"}));
  EXPECT_EQ(unique_include_file_stems({"a.b", "a_b", "a b"}), (Stems{"a_b", "a_b-2", "a_b-3"}));
  // A generated stem never takes another id's own stem.
  EXPECT_EQ(unique_include_file_stems({"a.b", "a_b", "a_b-2"}), (Stems{"a_b", "a_b-3", "a_b-2"}));
  EXPECT_EQ(unique_include_file_stems({"x", "y"}), (Stems{"x", "y"}));
}

TEST(NextManagedFolderRule, GivesOnlyRulesUnderThePrefix) {
  const std::string prefix = "/home/u/.config/com.tandrevik.ostrel/includes/";
  // Built like the output of git config --null --list: key, line feed, value, NUL. The NULs are
  // added as single characters, since one inside a literal would end it. Between the two rules to
  // be found stand a foreign path, a key without a value, an empty entry and a path whose letter
  // case differs; the last entry has no closing NUL.
  const std::string listing = std::string("includeif.gitdir/i:/w/.path\n") + prefix + "a.gitconfig" + '\0' +
                              "includeif.gitdir/i:/mine/.path\n/home/u/mine.gitconfig" + '\0' +
                              "includeif.gitdir/i:/bare.path" + '\0' + '\0' +
                              "includeif.gitdir/i:/W2/.path\n" + "/HOME/u/.config/com.tandrevik.ostrel/includes/b" +
                              '\0' + "includeif.onbranch:x/.path\n" + prefix + "c.gitconfig";
  // A view into the listing that moves forward with each rule found, so the listing has to outlive
  // the loop.
  std::string_view rest = listing;
  std::vector<std::pair<std::string, std::string>> found;
  while (auto rule = next_managed_folder_rule(rest, prefix)) found.emplace_back(rule->key, rule->value);
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(found, (Pairs{{"includeif.gitdir/i:/w/.path", prefix + "a.gitconfig"},
                          {"includeif.onbranch:x/.path", prefix + "c.gitconfig"}}));
}

// The slash after the folder is what makes git apply the rule to everything below it; without it
// the pattern would match only that one path.
TEST(FolderRuleKey, CoversTheFolderAndBelow) {
  EXPECT_EQ(folder_rule_key("~/work"), "includeIf.gitdir:~/work/.path");  // letter case counts here
  // Here a backslash is part of a file's name; Windows paths are tested under wine.
  EXPECT_EQ(to_forward_slashes("/home/u/back\\slash/inc.gitconfig"), "/home/u/back\\slash/inc.gitconfig");
}

}  // namespace
}  // namespace ostrel::git
