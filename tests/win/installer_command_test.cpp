// Starting a downloaded installer in passive mode.

#include <gtest/gtest.h>

#include <string>

#include "core/updater/installer_command.h"

namespace ostrel::updater {
namespace {

// An .msi, in either letter case, is handed to msiexec with /passive, while an .exe is run itself
// with /P. The path gets quotes when it holds a space, as in "Jane Doe".
TEST(PassiveInstaller, CommandLinePerInstallerKind) {
  struct Case {
    std::string path, line;
  };
  const Case cases[] = {
      {"C:\\Temp\\ostrel-update-1-2\\ostrel-setup.msi", "msiexec.exe /i C:\\Temp\\ostrel-update-1-2\\ostrel-setup.msi /passive"},
      {"C:\\Users\\Jane Doe\\Temp\\u\\ostrel-setup.MSI",
       "msiexec.exe /i \"C:\\Users\\Jane Doe\\Temp\\u\\ostrel-setup.MSI\" /passive"},
      {"C:\\Temp\\u\\ostrel-setup.exe", "C:\\Temp\\u\\ostrel-setup.exe /P"},
      {"C:\\Users\\Jane Doe\\Temp\\u\\ostrel-setup.exe", "\"C:\\Users\\Jane Doe\\Temp\\u\\ostrel-setup.exe\" /P"},
  };
  for (const Case& c : cases) {
    Result<std::string> line = passive_installer_command_line(c.path);
    ASSERT_TRUE(line.ok()) << line.error();
    EXPECT_EQ(line.value(), c.line);
  }
  EXPECT_FALSE(passive_installer_command_line("").ok());
}

// The result is one of two fixed names, so no text from the URL gets into the local file name:
// "..\..\evil.msi" gives plain "ostrel-setup.msi". Query and fragment are left out before the
// ending is looked at. "OSTREL.MSI?sig=abc#part" therefore counts as .msi, but
// "get?file=ostrel.msi" does not, and "ostrel.msi.exe" goes by its last ending.
TEST(PassiveInstaller, FileNameComesFromTheUrlPathOnly) {
  struct Case {
    std::string url, name;
  };
  const Case cases[] = {
      {"https://updates.example/ostrel/Ostrel_1.2.0_x64_en-US.msi", "ostrel-setup.msi"},
      {"https://updates.example/ostrel/OSTREL.MSI?sig=abc#part", "ostrel-setup.msi"},
      {"https://updates.example/ostrel/Ostrel_1.2.0_x64-setup.exe", "ostrel-setup.exe"},
      {"https://updates.example/get?file=ostrel.msi", "ostrel-setup.exe"},
      {"https://updates.example/ostrel.msi.exe", "ostrel-setup.exe"},
      {"https://updates.example/..\\..\\evil.msi", "ostrel-setup.msi"},
  };
  for (const Case& c : cases) EXPECT_EQ(installer_file_name(c.url), c.name) << c.url;
}

}  // namespace
}  // namespace ostrel::updater
