// Atomic replacement, bounded reading, the home folder and the data folder
// on Windows.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/env/folders.h"
#include "core/rules/home.h"
#include "core/rules/native_file.h"
#include "core/store/atomic_file.h"
#include "core/store/data_folder.h"
#include "core/store/migration.h"
#include "core/store/stored_file.h"
#include "core/text/native_path.h"
#include "wine_support.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Looks for the name shape that atomic_temp_path produces, a leading dot and a final ".tmp",
// directly in `folder` and not in its subfolders.
bool has_temp_files(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::wstring name = entry.path().filename().native();
    if (name.starts_with(L".") && name.ends_with(L".tmp")) return true;
  }
  return false;
}

// The "nested" folder does not exist beforehand, so the first write also has to create it. The
// second write then replaces an existing file, and the accented name goes through both.
TEST(WindowsAtomicFile, ReplacesAndLeavesNoTemporaryFile) {
  wine::TempFolder dir;
  fs::path target = dir.path() / L"nested" / L"prófiles.json";
  ASSERT_TRUE(store::write_atomic(target, "old").ok());
  Status second = store::write_atomic(target, "new content");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(wine::read_all(target), "new content");
  EXPECT_FALSE(has_temp_files(target.parent_path()));
  // The temporary name is built from the target's name and the process id: process 42 would use
  // ".prófiles.json.42.tmp".
  EXPECT_EQ(store::atomic_temp_path(target).filename().native(),
            L".prófiles.json." + std::to_wstring(::GetCurrentProcessId()) + L".tmp");
}

TEST(WindowsAtomicFile, LockedTargetKeepsItsContentAndTheTemporaryFileGoes) {
  wine::TempFolder dir;
  fs::path target = dir.path() / L"settings.json";
  ASSERT_TRUE(store::write_atomic(target, "old").ok());
  // A share mode of 0 keeps others from opening the file for reading, writing or deleting while
  // the handle is open, so the final replacement has to fail. The handle is closed before the
  // checks, because read_all could not open the file otherwise.
  HANDLE lock = ::CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  Status locked = store::write_atomic(target, "new");
  ::CloseHandle(lock);
  ASSERT_FALSE(locked.ok());
  EXPECT_TRUE(locked.error().starts_with("Failed to finalize write: ")) << locked.error();
  EXPECT_EQ(wine::read_all(target), "old");
  EXPECT_FALSE(has_temp_files(dir.path()));
}

TEST(WindowsAtomicFile, WritesThroughALinkAndKeepsIt) {
  wine::TempFolder dir;
  fs::path target = dir.path() / L"dotfiles" / L"profiles.json";
  ASSERT_TRUE(store::write_atomic(target, "old").ok());
  fs::path link = dir.path() / L"profiles.json";
  // Wine answers success but makes no link; Windows itself does.
  if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // The attribute query above catches a call that reported success without making a link; going
    // on would test a plain file.
    GTEST_SKIP() << "this system makes no symbolic links";
  }
  Status written = store::write_atomic(link, "new");
  ASSERT_TRUE(written.ok()) << written.error();
  // The attributes are those of the link itself, so this shows that it was not replaced by a
  // regular file.
  EXPECT_NE(::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(wine::read_all(target), "new");
  // Both folders are searched, as a leftover could lie beside the link or beside its target.
  EXPECT_FALSE(has_temp_files(dir.path()));
  EXPECT_FALSE(has_temp_files(target.parent_path()));
}

// The two refusals differ: a drive root has no file name at all, while a path ending in ".." has a
// last part that cannot name a file.
TEST(WindowsAtomicFile, RootAndDotNamesAreRefused) {
  EXPECT_EQ(store::write_atomic(L"C:\\", "x").error(), "Invalid target path");
  wine::TempFolder dir;
  EXPECT_EQ(store::write_atomic(dir.path() / L"..", "x").error(), "Invalid file name");
}

TEST(WindowsStoredFile, ReadsOnlyBoundedRegularFiles) {
  wine::TempFolder dir;
  ASSERT_TRUE(store::write_atomic(dir.path() / L"a.json", "[1,2]").ok());
  Result<std::string> ok = store::read_stored_file(dir.path() / L"a.json", 100, true);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), "[1,2]");
  // The file holds 5 bytes, so a limit of 4 is just too small for it.
  EXPECT_TRUE(store::read_stored_file(dir.path() / L"a.json", 4, true).is_too_large());
  EXPECT_TRUE(store::read_stored_file(dir.path() / L"missing.json", 100, true).is_not_found());
  Result<std::string> folder = store::read_stored_file(dir.path(), 100, true);
  // A folder must be a failure of its own kind, so that a caller who treats "not found" as an
  // empty start does not mistake it for a missing file.
  EXPECT_FALSE(folder.ok() || folder.is_not_found() || folder.is_too_large());
  EXPECT_EQ(folder.error(), "not a regular file");

  Result<store::FileFacts> facts = store::file_facts(dir.path() / L"a.json");
  ASSERT_TRUE(facts.ok()) << facts.error();
  EXPECT_TRUE(facts.value().regular);
  EXPECT_EQ(facts.value().size, 5u);
  EXPECT_FALSE(store::file_facts(dir.path()).value().regular);
  EXPECT_FALSE(store::file_facts(dir.path() / L"missing.json").ok());
}

TEST(WindowsKeyFile, ExistingFileIsNeitherMissingNorAFolder) {
  wine::TempFolder dir;
  ASSERT_TRUE(store::write_atomic(dir.path() / L"id_ed25519", "key").ok());
  EXPECT_TRUE(rules::is_existing_file(text::native_path_text(dir.path() / L"id_ed25519")));
  EXPECT_FALSE(rules::is_existing_file(text::native_path_text(dir.path())));
  EXPECT_FALSE(rules::is_existing_file(text::native_path_text(dir.path() / L"id_rsa")));
}

TEST(WindowsHome, ExpandsIntoTheProfileFolder) {
  std::optional<std::string> home = env::home_folder();
  ASSERT_TRUE(home.has_value());
  // A home that is a drive root such as "C:\" already ends in a backslash, and the join adds no
  // second one.
  std::string sep = home->ends_with('\\') ? "" : "\\";
  EXPECT_EQ(rules::expand_home("~/.ssh/id_ed25519"), *home + sep + ".ssh/id_ed25519");
  EXPECT_EQ(rules::expand_home("~/"), *home + sep);
  // Expansion needs the exact prefix "~/"; a lone "~" and the backslash form come back unchanged.
  EXPECT_EQ(rules::expand_home("~"), "~");
  EXPECT_EQ(rules::expand_home("~\\x"), "~\\x");
  EXPECT_TRUE(rules::is_absolute_native_path(rules::expand_home("~/.ssh/id")));
}

TEST(WindowsDataFolder, IsTheRoamingFolderJoinedWithTheIdentifier) {
  Result<fs::path> folder = store::data_folder();
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(folder.value().filename().native(), L"com.tandrevik.ostrel");
  // The folder has to exist once data_folder has returned, not merely be named.
  EXPECT_TRUE(fs::is_directory(folder.value()));
  Result<fs::path> profiles = store::profiles_file_path();
  ASSERT_TRUE(profiles.ok());
  EXPECT_EQ(text::native_path_text(profiles.value()), text::native_path_text(folder.value()) + "\\profiles.json");
}

// The earlier version's folder under an account name outside the ANSI code
// page is still a candidate.
TEST(WindowsMigration, AppDataIsReadInUtf16) {
  wine::TempFolder dir;
  // The name mixes accented Latin, Polish and East Asian characters, so a conversion through one
  // regional ANSI code page would lose some of them. The folders are not created, so the candidate
  // must be listed without checking that it exists.
  const fs::path roaming = dir.path() / L"Jos\u00e9 \u0141\u00f3d\u017a \u5c71\u7530" / L"AppData" / L"Roaming";
  const wchar_t* saved = _wgetenv(L"APPDATA");
  // Copied because changing the variable can invalidate the pointer from _wgetenv. The old value
  // is put back before the assertions, so a failing one cannot leave later tests with the changed
  // folder.
  const std::wstring before = saved != nullptr ? saved : L"";
  ASSERT_EQ(_wputenv_s(L"APPDATA", roaming.c_str()), 0);
  std::vector<fs::path> candidates = store::previous_version_candidates();
  _wputenv_s(L"APPDATA", before.c_str());
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.back().native(), (roaming / L"ostrel" / L"profiles.json").native());
}

}  // namespace
}  // namespace ostrel
