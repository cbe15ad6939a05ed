/*
 * Checks the reading, setting and unsetting of global Git configuration values against the real
 * git. Most tests open a temporary home first, so that git's global file is a throwaway one, then
 * write through one route and look through another: a file written by hand is read by the code
 * under test, and a value set by that code is read back with the git helper. Failures come from
 * changing PATH, which the code under test follows and the helper does not. The parser alone is
 * tested on plain strings, without running git.
 */
#include "core/git/git_config.h"

#include <gtest/gtest.h>

#include "git_fixture.h"

namespace ostrel::git {
namespace {

using testing::git;
using testing::GitStandIn;
using testing::NoGitOnPath;
using testing::TempHome;

TEST(ReadGlobalGitConfig, ReadsWhatGitListsWithItsOwnKeySpelling) {
  TempHome home;
  // Covers a repeated key, a key without "=", an escaped line feed, a condition with capitals in
  // its middle part and an empty value, each of which a listing shows differently.
  testing::write_file(home.git_config(),
                      "[user]\n\tname = First\n\tname = Second\n"
                      "[core]\n\tsshCommand = ssh -i x\n\tbareflag\n"
                      "[alias]\n\tmulti = \"one\\ntwo\"\n"
                      "[includeIf \"gitdir/i:~/Work/\"]\n\tpath = /x/Inc.gitconfig\n"
                      "[empty]\n\tvalue =\n");
  GitConfigMap map = read_global_git_config();
  EXPECT_EQ(map.at("user.name"), "Second");
  EXPECT_EQ(map.at("core.sshcommand"), "ssh -i x");
  EXPECT_EQ(map.at("alias.multi"), "one\ntwo");
  EXPECT_EQ(map.at("includeif.gitdir/i:~/Work/.path"), "/x/Inc.gitconfig");
  EXPECT_EQ(map.at("empty.value"), "");
  EXPECT_EQ(map.count("core.bareflag"), 0u);
  // Two names collapse into one entry and bareflag is left out, so seven settings give five keys.
  EXPECT_EQ(map.size(), 5u);

  // The lookup ignores the case of the asked key, while the map itself holds the lower-case
  // spelling; a missing key reads as an empty string.
  EXPECT_EQ(config_map_get(map, "core.sshCommand"), "ssh -i x");
  EXPECT_EQ(config_map_get(map, "USER.NAME"), "Second");
  EXPECT_EQ(config_map_get(map, "core.editor"), "");
}

TEST(ReadGlobalGitConfig, ParsesListingPieces) {
  struct Case {
    const char* name;
    std::string listing;
    GitConfigMap expected;
  };
  // Lengths are given by hand because a string built from a plain literal would end at the first
  // NUL. The count includes each embedded NUL: "a.b\n1", NUL, "c.d\n2" is 5 + 1 + 5 = 11.
  const Case cases[] = {
      {"empty", "", {}},
      {"last piece without NUL", std::string("a.b\n1\0c.d\n2", 11), {{"a.b", "1"}, {"c.d", "2"}}},
      {"empty pieces skipped", std::string("\0\0a.b\nx\0\0", 9), {{"a.b", "x"}}},
      {"key without value skipped", std::string("a.flag\0a.b\ny\0", 13), {{"a.b", "y"}}},
      {"only first line feed splits", std::string("a.b\nl1\nl2\0", 10), {{"a.b", "l1\nl2"}}},
      {"later value wins", std::string("a.b\n1\0a.b\n2\0", 12), {{"a.b", "2"}}},
      {"malformed UTF-8 replaced", std::string("a.b\nx\xff\0", 7), {{"a.b", "x\xEF\xBF\xBD"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_git_config_listing(c.listing), c.expected);
  }
}

TEST(ReadGlobalGitConfig, IsEmptyWithoutGitOrWithoutFile) {
  TempHome home;
  EXPECT_TRUE(read_global_git_config().empty());  // no global file: git exits non-zero, prints nothing
  git({"config", "--global", "user.name", "Someone"});
  {
    // The inner scope ends the PATH change, so the last check shows that the value was there all
    // along.
    NoGitOnPath no_git;
    EXPECT_TRUE(read_global_git_config().empty());
    EXPECT_EQ(git_config_get_global("user.name"), std::nullopt);
  }
  EXPECT_EQ(git_config_get_global("user.name"), "Someone");
}

TEST(GitConfigGetGlobal, ExactKeyAndUntrimmedValue) {
  TempHome home;
  git({"config", "--global", "user.name", "  Blank Edges  "});
  git({"config", "--global", "user.email", ""});
  git({"config", "--global", "core.sshCommand", "ssh"});
  EXPECT_EQ(git_config_get_global("user.name"), "  Blank Edges  ");
  // An empty value reads the same as a missing key.
  EXPECT_EQ(git_config_get_global("user.email"), std::nullopt);
  EXPECT_EQ(git_config_get_global("core.sshcommand"), "ssh");
  EXPECT_EQ(git_config_get_global("core.sshCommand"), std::nullopt);  // not lower-cased here
  EXPECT_EQ(git_config_get_global("user.signingkey"), std::nullopt);
}

TEST(GitConfigSetGlobal, WritesTheValueUnchanged) {
  TempHome home;
  // A leading dash, quotes, a semicolon and a command substitution would each change or split the
  // value if a shell or git's option parsing took hold of it.
  const std::string tricky = "-n $(id) 'q' \"d\" ; x";
  EXPECT_TRUE(git_config_set_global("user.name", tricky).ok());
  EXPECT_EQ(git({"config", "--global", "user.name"}), tricky + "\n");
}

TEST(GitConfigSetGlobal, ReportsFailures) {
  TempHome home;
  {
    NoGitOnPath no_git;
    EXPECT_EQ(git_config_set_global("user.name", "x").error(), "Failed to run git: No such file or directory");
  }
  // Only runs that name this key fail, so the write of user.email below still goes through.
  GitStandIn failing("user.name");
  EXPECT_EQ(git_config_set_global("user.name", "x").error(), "git config --global user.name failed");
  EXPECT_TRUE(git_config_set_global("user.email", "a@b").ok());
  EXPECT_EQ(git({"config", "--global", "user.email"}), "a@b\n");
}

TEST(GitConfigUnsetGlobal, MissingKeyCountsAsDone) {
  TempHome home;
  git({"config", "--global", "core.editor", "vim"});
  EXPECT_TRUE(git_config_unset_global("core.editor").ok());
  EXPECT_TRUE(git_config_unset_global("core.editor").ok());  // exit code 5
  EXPECT_EQ(git_config_get_global("core.editor"), std::nullopt);

  // Exit code 3 stands apart from 5, the one code that counts as already unset.
  GitStandIn failing("push.default", 3);
  EXPECT_EQ(git_config_unset_global("push.default").error(), "git config --unset push.default failed");
  NoGitOnPath no_git;
  EXPECT_EQ(git_config_unset_global("push.default").error(), "Failed to run git: No such file or directory");
}

}  // namespace
}  // namespace ostrel::git
