// Paths of the folder rules on Windows.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/git/include_files.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

TEST(WindowsIncludePaths, RuleValuesUseForwardSlashes) {
  EXPECT_EQ(to_forward_slashes(fs::path(L"C:\\Users\\Jos\u00e9\\AppData\\Roaming\\com.tandrevik.ostrel\\includes\\w.gitconfig")),
            "C:/Users/Jos\xC3\xA9/AppData/Roaming/com.tandrevik.ostrel/includes/w.gitconfig");
}

}  // namespace
}  // namespace ostrel
