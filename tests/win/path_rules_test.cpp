// The Windows path rules: absolute paths and the home-folder join.

#include <gtest/gtest.h>

#include <string>

#include "core/rules/windows_path.h"

namespace ostrel::rules {
namespace {

TEST(WindowsPathRules, TellsAbsolutePaths) {
  struct Case {
    std::string path;
    bool absolute;
  };
  const Case cases[] = {
      {"C:\\Users\\me\\.ssh\\id_rsa", true},
      {"c:/keys/id", true},
      {"Z:\\", true},
      {"\\\\server\\share\\id_rsa", true},  // UNC
      {"//server/share/id_rsa", true},
      {"\\\\.\\pipe\\agent", true},          // device
      {"\\\\?\\C:\\keys\\id", true},          // verbatim
      {"/keys/id", false},                    // rooted on the current drive only
      {"\\keys\\id", false},
      {"C:keys", false},                      // relative to that drive's folder
      {"C:", false},
      {"keys/id_rsa", false},
      {"~/.ssh/id", false},
      {"1:/x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_absolute_windows_path(c.path), c.absolute) << c.path;
}

TEST(WindowsPathRules, JoinsWithABackslashUnlessOneIsThere) {
  struct Case {
    std::string base, rest, joined;
  };
  const Case cases[] = {
      {"C:\\Users\\me", ".ssh/id_ed25519", "C:\\Users\\me\\.ssh/id_ed25519"},  // the rest keeps its "/"
      {"C:\\Users\\me", "", "C:\\Users\\me\\"},                                // "~/" alone
      {"C:\\", "key", "C:\\key"},
      {"D:/home/", "key", "D:/home/key"},
      {"\\\\server\\profiles\\me", "k", "\\\\server\\profiles\\me\\k"},
  };
  for (const Case& c : cases) EXPECT_EQ(join_windows_path(c.base, c.rest), c.joined) << c.base;
}

}  // namespace
}  // namespace ostrel::rules
