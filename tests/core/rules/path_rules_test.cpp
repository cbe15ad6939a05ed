/*
 * Checks the rules for SSH key paths, the expansion of "~/" and the normal form of folder paths.
 * Key paths go through two levels: a check of the text alone, then one that also needs an absolute
 * path to an existing file, for which a temporary home is filled first. The expansion tests change
 * HOME to reach its special values, and the folder table compares both the resulting path and the
 * message. Several results depend on the HOME in force at the time of the call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/env/folders.h"
#include "core/rules/folder_path.h"
#include "core/rules/home.h"
#include "core/rules/ssh_key_rules.h"
#include "support/temp_home.h"

namespace ostrel::rules {
namespace {

using testing::ScopedEnv;
using testing::TempHome;

std::string message_of(const Status& status) { return status.ok() ? "" : status.error(); }

TEST(SshKeyRules, Syntax) {
  const std::string invalid = "Invalid SSH key path";
  struct Case {
    std::string path;
    std::string expected;
  };
  // A tilde is accepted at the start as "~/" and again at the start of a later segment, but not as
  // "~user" or inside a word. The NUL row passes its length, 4, so that the bytes after the NUL
  // reach the rule.
  const Case cases[] = {
      {"", ""},
      {"~/.ssh/id_ed25519", ""},
      {"~/keys/~old", ""},
      {"/home/a/My Keys/id", ""},
      {" \t/k ", ""},  // trimmed before the tab test
      {"-i", "SSH key path must not start with '-'"},
      {std::string(1025, 'k'), "SSH key path is too long"},
      {"~user/key", invalid},
      {"a~b", invalid},
      {"key;rm", invalid},
      {"$HOME/key", invalid},
      {"C:\\Program Files (x86)\\key", invalid},
      {"/k\ney", invalid},
      {"/k\rey", invalid},
      {std::string("/k\0y", 4), invalid},
      {"/k'y", invalid},
      {"/k\"y", invalid},
      {"/k`y", invalid},
      {"/k\ty", invalid},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_of(validate_ssh_key_syntax(c.path)), c.expected) << c.path;
  }
}

TEST(SshKeyRules, FileMustExistAbsoluteAndNotAFolder) {
  TempHome home;
  std::filesystem::create_directories(home.home() / ".ssh");
  testing::write_file(home.home() / ".ssh" / "id_ed25519", "key");
  // The link's destination is never created, so the link itself is present while the file it names
  // is not. The rule must look through the link to refuse it.
  std::filesystem::create_symlink(home.home() / ".ssh" / "missing", home.home() / ".ssh" / "broken");
  struct Case {
    std::string path;
    std::string expected;
  };
  // The text is judged before the location: "key;rm" is also relative, yet it gets the syntax
  // message. A folder gets the same message as an absent file, and "C:keys" counts as relative
  // because no slash follows the drive.
  const Case cases[] = {
      {"", ""},
      {"~/.ssh/id_ed25519", ""},
      {(home.home() / ".ssh" / "id_ed25519").string(), ""},
      {"keys/id_rsa", "SSH key path must be absolute"},
      {"C:keys", "SSH key path must be absolute"},
      {home.home().string(), "SSH key file does not exist"},
      {"~/.ssh/absent", "SSH key file does not exist"},
      {"~/.ssh/broken", "SSH key file does not exist"},
      {"key;rm", "Invalid SSH key path"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_of(validate_ssh_key_file(c.path)), c.expected) << c.path;
  }
}

TEST(ExpandHome, OnlyALeadingTildeSlashIsExpanded) {
  TempHome home;
  ScopedEnv env("HOME", "/h/user");
  EXPECT_EQ(expand_home("~/.ssh/id"), "/h/user/.ssh/id");
  EXPECT_EQ(expand_home("~/"), "/h/user/");
  EXPECT_EQ(expand_home("~/a\\b"), "/h/user/a\\b");
  // These come back unchanged, including a lone "~" and a tilde after a space: the expansion
  // neither trims nor accepts a backslash as the separator.
  for (std::string kept : {"~", "", "~user/x", "~\\x", "/abs/~/x", " ~/x"}) {
    EXPECT_EQ(expand_home(kept), kept);
  }
  // A home that already ends in a slash must not give "//a".
  ScopedEnv slash("HOME", "/");
  EXPECT_EQ(expand_home("~/a"), "/a");
  // The byte FF cannot occur in UTF-8. The expansion replaces it with U+FFFD, so the result is
  // valid text but no longer spells the folder's real name.
  ScopedEnv bad("HOME", "/h/\xFF");
  EXPECT_EQ(expand_home("~/a"), "/h/\uFFFD/a");
}

TEST(ExpandHome, FallsBackToThePasswordDatabase) {
  ScopedEnv env("HOME", "", /*unset=*/true);
  std::optional<std::string> home = env::home_folder();
  // Build machines always have a password entry for the running user.
  ASSERT_TRUE(home.has_value());
  // Repeats the joining rule for whatever home the machine has: "/root" gives "/root/a", and "/"
  // gives "/a".
  EXPECT_EQ(expand_home("~/a"), *home + (home->ends_with('/') ? "" : "/") + "a");
}

TEST(NormalizeFolderPath, NormalFormsAndMessages) {
  const std::string whole_home = "Choose a folder, not the whole home directory";
  struct Case {
    std::string input;
    std::string path;   // expected normal form, or
    std::string error;  // expected message
  };
  // In each row exactly one of path and error is filled. Messages quote the path after trimming,
  // and after dot segments are resolved when it was absolute: "C:/x/.." is reported as "C:", but
  // the relative "repos/../x" as written. The length limit is 1024 bytes with the leading slash,
  // so 1023 letters pass and 1024 do not. Segments that resolve to nothing, as in "/srv/..", are
  // refused like "/" itself.
  const Case cases[] = {
#ifdef _WIN32
      {"C:\\Work\\Repos\\", "C:/Work/Repos", ""},
      {"\\\\server\\share\\x", "//server/share/x", ""},
      {"C:\\", "", "Folder path must be absolute: C:"},
#else
      {"C:\\Work\\Repos\\", "", "Folder path must not contain a backslash: C:\\Work\\Repos\\"},
      {" /srv/a\\b ", "", "Folder path must not contain a backslash: /srv/a\\b"},
#endif
      {"  /srv/git//  ", "/srv/git", ""},
      {"~/code/", "~/code", ""},
      {"d:/x", "d:/x", ""},
      {"/Srv/Ü", "/Srv/Ü", ""},
      {"", "", whole_home},
      {"/", "", whole_home},
      {"~", "", whole_home},
      {"~/", "", whole_home},
      {"repos", "", "Folder path must be absolute: repos"},
      {"x", "", "Folder path must be absolute: x"},
      {"~x/y", "", "Folder path must be absolute: ~x/y"},
      {"C:/a*b", "", "Unsupported characters in folder path: C:/a*b"},
      {"/a?b", "", "Unsupported characters in folder path: /a?b"},
      {"/a[1]", "", "Unsupported characters in folder path: /a[1]"},
      {"/a\"b", "", "Unsupported characters in folder path: /a\"b"},
      {"/a\tb", "", "Unsupported characters in folder path: /a\tb"},
      {"/a\u0085b", "", "Unsupported characters in folder path: /a\u0085b"},
      {"/" + std::string(1024, 'f'), "", "Folder path is too long"},
      {"/" + std::string(1023, 'f'), "/" + std::string(1023, 'f'), ""},
      // "." and ".." segments name the folder they lead to.
      {"~/x/../y", "~/y", ""},
      {"~/./x", "~/x", ""},
      {"~/a/./b/../../c/.", "~/c", ""},
#ifdef _WIN32
      {"C:\\Work\\..\\Repos\\.\\", "C:/Repos", ""},
#endif
      {"C:/Work/../Repos/./", "C:/Repos", ""},
      {"//server/share/../other", "//server/other", ""},
      {"/../srv/./git", "/srv/git", ""},
      {"/srv/...", "/srv/...", ""},
      {"~/x/..", "", whole_home},
      {"/srv/..", "", whole_home},
      {"C:/x/..", "", "Folder path must be absolute: C:"},
      {"repos/../x", "", "Folder path must be absolute: repos/../x"},
  };
  for (const Case& c : cases) {
    Result<std::string> result = normalize_folder_path(c.input);
    // Both sides are compared for each row, so a refusal where a path was expected shows its
    // message as well as the missing path.
    EXPECT_EQ(result.ok() ? result.value() : "", c.path) << c.input;
    EXPECT_EQ(result.ok() ? "" : result.error(), c.error) << c.input;
  }
}

// A path above the home cannot be written with "~", so HOME is put in its place. In the second
// case the four ".." remove "a", "user" and "h", and the last one stays at the root, which leaves
// "/x".
TEST(NormalizeFolderPath, ClimbingOutOfTheHomeFolderWritesItOut) {
  ScopedEnv env("HOME", "/h/user");
  EXPECT_EQ(normalize_folder_path("~/../shared/x").value(), "/h/shared/x");
  EXPECT_EQ(normalize_folder_path("~/a/../../../../x").value(), "/x");
}

}  // namespace
}  // namespace ostrel::rules
