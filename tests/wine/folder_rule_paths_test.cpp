// Paths of the folder rules on Windows.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/git/include_file_names.h"
#include "core/git/real_folder.h"
#include "wine_support.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

TEST(WindowsIncludePaths, RuleValuesUseForwardSlashes) {
  const fs::path include(L"C:\\Users\\Jos\u00e9\\AppData\\Roaming\\ostrel\\includes\\w.gitconfig");
  EXPECT_EQ(git::to_forward_slashes(include), "C:/Users/Jos\xC3\xA9/AppData/Roaming/ostrel/includes/w.gitconfig");
}

TEST(WindowsIncludesFolder, OnlyARealFolderCounts) {
  wine::TempFolder dir;
  const fs::path folder = dir.path() / L"includes";
  EXPECT_FALSE(git::is_other_than_real_folder(folder));  // nothing there
  fs::create_directory(folder);
  EXPECT_FALSE(git::is_other_than_real_folder(folder));
  // Links cannot be tried here: wine reports them made but makes none.
  const fs::path file = dir.path() / L"file";
  HANDLE created = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  ::CloseHandle(created);
  EXPECT_TRUE(git::is_other_than_real_folder(file));
}

}  // namespace
}  // namespace ostrel
