/*
 * Runs write_atomic on real files, each test in its own TempDir, and checks three things: what the
 * target holds, which error text comes back, and whether a temporary file stays behind. The
 * temporary file's name is predictable through atomic_temp_path, which lets a test put something
 * in its place beforehand. temp_files_in finds leftovers by the shape of that name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "core/store/atomic_file.h"
#include "support/temp_home.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Looks only at the folder itself, not below it, so pass the target's own folder. A name such as
// ".p.json.4242.tmp" matches.
std::vector<std::string> temp_files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

TEST(WriteAtomic, CreatesFoldersAndReplacesWithoutLeftovers) {
  TempDir dir;
  fs::path target = dir.path() / "a" / "b" / "p.json";
  ASSERT_TRUE(write_atomic(target, "first").ok());
  EXPECT_EQ(read_file(target), "first");
  Status second = write_atomic(target, "second");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(read_file(target), "second");
  EXPECT_TRUE(temp_files_in(target.parent_path()).empty());
  // The temporary file has to be in the target's folder, because a rename cannot cross file
  // systems. Its name carries the process id, so threads of one process get the same name for one
  // target.
  EXPECT_EQ(atomic_temp_path(target),
            target.parent_path() / (".p.json." + std::to_string(getpid()) + ".tmp"));
}

TEST(WriteAtomic, RefusedTargets) {
  TempDir dir;
  write_file(dir.path() / "file", "x");
  struct Case {
    fs::path target;
    std::string error;
  };
  // The last two rows fail at different steps. "file/deeper" has to be created and cannot be, as
  // "file" is a regular file. For "file/p.json" the parent already exists, so the error comes only
  // when the temporary file is opened. The byte FF cannot occur in UTF-8, which makes that name
  // invalid.
  const Case cases[] = {
      {"/", "Invalid target path"},
      {"", "Invalid target path"},
      {dir.path() / "sub" / "..", "Invalid file name"},
      {dir.path() / "bad\xFFname", "Invalid file name"},
      {dir.path() / "file" / "deeper" / "p.json", "Could not create directory: Not a directory"},
      {dir.path() / "file" / "p.json", "Failed to create temp file: Not a directory"},
  };
  for (const Case& c : cases) {
    Status status = write_atomic(c.target, "x");
    ASSERT_FALSE(status.ok()) << c.target;
    EXPECT_EQ(status.error(), c.error) << c.target;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "bad\xFFname"));
}

TEST(WriteAtomic, FailedRenameKeepsTargetAndRemovesTemporaryFile) {
  TempDir dir;
  // A non-empty folder cannot be replaced by a file.
  fs::path target = dir.path() / "p.json";
  fs::create_directories(target / "inner");
  Status status = write_atomic(target, "new");
  ASSERT_FALSE(status.ok());
  // This message belongs to the rename, so the temporary file had already been written and the
  // check for leftovers below has something to prove.
  EXPECT_EQ(status.error(), "Failed to finalize write: Is a directory");
  EXPECT_TRUE(fs::is_directory(target / "inner"));
  EXPECT_TRUE(temp_files_in(dir.path()).empty());
}

TEST(WriteAtomic, PlantedLinkOrLeftoverAtTheTemporaryNameIsNotFollowed) {
  TempDir dir;
  fs::path target = dir.path() / "p.json";
  fs::path victim = dir.path() / "victim";
  write_file(victim, "precious");
  // Opening the temporary name through this link would overwrite the victim, and renaming the link
  // itself would leave the target a symlink. The checks below rule out both.
  fs::create_symlink(victim, atomic_temp_path(target));
  ASSERT_TRUE(write_atomic(target, "new").ok());
  EXPECT_EQ(read_file(victim), "precious");
  EXPECT_EQ(read_file(target), "new");
  EXPECT_FALSE(fs::is_symlink(target));

  // Longer than "newer" on purpose: reusing this file without emptying it would leave its tail in
  // the target.
  write_file(atomic_temp_path(target), "partial leftover of an earlier failure, longer than the new text");
  ASSERT_TRUE(write_atomic(target, "newer").ok());
  EXPECT_EQ(read_file(target), "newer");
  EXPECT_TRUE(temp_files_in(dir.path()).empty());
}

TEST(WriteAtomic, RelativeTargetLivesInTheWorkingFolder) {
  TempDir dir;
  fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  Status status = write_atomic("p.json", "rel");
  // The working folder belongs to the whole process, so it is restored before the assertions: a
  // failing ASSERT returns at once and would leave later tests in a deleted folder.
  fs::current_path(saved);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(read_file(dir.path() / "p.json"), "rel");
}

TEST(WriteAtomic, ConcurrentWritersOfOneTargetNeverShareTheTemporaryFile) {
  TempDir dir;
  fs::path target = dir.path() / "p.json";
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, and the slots are read after the joins, so no lock is
  // needed.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Distinct sizes make a mix of two writers visible.
      std::string body(1000 + t * 997, static_cast<char>('a' + t));
      for (int i = 0; i < kRounds; ++i) {
        if (!write_atomic(target, body).ok()) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  std::string content = read_file(target);
  ASSERT_FALSE(content.empty());
  // The first byte tells which thread wrote last: 'c' gives t = 2, so the file must be exactly
  // 1000 + 2 * 997 = 2994 times 'c'. The check for empty content above keeps t from going negative
  // here.
  int t = content[0] - 'a';
  EXPECT_EQ(content, std::string(1000 + t * 997, content[0]));
  EXPECT_TRUE(temp_files_in(dir.path()).empty());
}

}  // namespace
}  // namespace ostrel
