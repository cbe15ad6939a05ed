/*
 * Tests replacing a file by writing a temporary one beside it and renaming that over the target,
 * both through write_atomic and through the begin, write and commit steps of AtomicFile. Most
 * cases check two things after the call: what the target holds, and that no temporary file is left
 * in its folder. Others fix the naming of temporary files, which carries the pid and, when a name
 * is already held, a serial. The rest set up conditions that are hard to meet by chance, such as a
 * full disk, racing threads, links and a folder that cannot be listed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "core/store/atomic_file.h"
#include "core/store/temp_name.h"
#include "support/temp_home.h"
#include "support/tiny_tmpfs.h"

namespace ostrel::store {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_over_tiny_tmpfs;
using testing::TempDir;
using testing::write_file;

// Matches on the leading dot and the ".tmp" ending alone, so it also finds files left under a
// serial or a label. The targets in these tests do not start with a dot and are not counted.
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
  // The last two rows fail at different steps. Below "file" the folder "deeper" cannot be made, so
  // the first stops at creating directories; for the other the parent already exists, as a plain
  // file, and the failure appears when the temporary file is created.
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
  // The inner folder keeps the target from being empty and doubles as proof that the failed rename
  // left it alone.
  fs::create_directories(target / "inner");
  Status status = write_atomic(target, "new");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "Failed to finalize write: Is a directory");
  EXPECT_TRUE(fs::is_directory(target / "inner"));
  EXPECT_TRUE(temp_files_in(dir.path()).empty());
}

TEST(WriteAtomic, PlantedLinkOrLeftoverAtTheTemporaryNameIsNotFollowed) {
  TempDir dir;
  fs::path target = dir.path() / "p.json";
  fs::path victim = dir.path() / "victim";
  write_file(victim, "precious");
  // Opening this name without care would write through the link into victim, and the rename would
  // then put the link itself in the target's place. The three checks after the write cover both
  // outcomes.
  fs::create_symlink(victim, atomic_temp_path(target));
  ASSERT_TRUE(write_atomic(target, "new").ok());
  EXPECT_EQ(read_file(victim), "precious");
  EXPECT_EQ(read_file(target), "new");
  EXPECT_FALSE(fs::is_symlink(target));

  // The leftover is longer than "newer", so reusing the file without emptying it would leave old
  // text behind the new.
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
  // The working folder belongs to the whole process and is restored before the assertion, because
  // a failing ASSERT returns from the test at once.
  fs::current_path(saved);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(read_file(dir.path() / "p.json"), "rel");
}

TEST(WriteAtomic, ConcurrentWritersOfOneTargetNeverShareTheTemporaryFile) {
  // Through a linked folder the same file has a second spelling.
  for (bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "half of the writers through a linked folder" : "one spelling");
    TempDir dir;
    fs::create_directories(dir.path() / "real");
    // The link text is relative and is read from the link's own folder, so "alias" leads to the
    // sibling "real".
    fs::create_directory_symlink("real", dir.path() / "alias");
    fs::path target = dir.path() / "real" / "p.json";
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    // Each thread counts in its own element and the counts are read after the joins, so no lock is
    // needed.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // Odd threads use the second spelling. A guard keyed on the path as written would treat
        // the two as different files and let their temporary names collide.
        fs::path mine = through_link && t % 2 ? dir.path() / "alias" / "p.json" : target;
        // Distinct sizes make a mix of two writers visible.
        std::string body(1000 + t * 997, static_cast<char>('a' + t));
        for (int i = 0; i < kRounds; ++i) {
          if (!write_atomic(mine, body).ok()) ++failures[t];
        }
      });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
    std::string content = read_file(target);
    ASSERT_FALSE(content.empty());
    // Whichever thread renamed last may win, so the first letter tells which body to expect: "d"
    // gives t = 3 and 1000 + 3 * 997 = 3991 letters.
    int t = content[0] - 'a';
    EXPECT_EQ(content, std::string(1000 + t * 997, content[0]));
    EXPECT_TRUE(temp_files_in(dir.path() / "real").empty());
  }
}

TEST(AtomicFile, ReplacementsInProgressHoldTheirOwnTemporaryFiles) {
  TempDir dir;
  fs::path target = dir.path() / "p.json";
  // Both replacements stay open together. The first holds the plain name, so the second has to
  // take serial 1.
  Result<AtomicFile> first = AtomicFile::begin(target);
  Result<AtomicFile> second = AtomicFile::begin(target);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.value().temp_path(), atomic_temp_path(target));
  EXPECT_EQ(second.value().temp_path(),
            dir.path() / (".p.json." + std::to_string(getpid()) + ".1.tmp"));
  ASSERT_TRUE(first.value().write("first").ok());
  ASSERT_TRUE(second.value().write("second").ok());
  // Committed in the reverse order of their start, to show that the last commit decides the
  // content, not the last begin.
  ASSERT_TRUE(second.value().commit().ok());
  ASSERT_TRUE(first.value().commit().ok());
  EXPECT_EQ(read_file(target), "first");

  // Dropped before its commit, a replacement leaves nothing behind.
  {
    // The inner scope ends the replacement's life without a commit, and its destructor has to
    // remove the temporary file.
    Result<AtomicFile> dropped = AtomicFile::begin(target);
    ASSERT_TRUE(dropped.ok());
    ASSERT_TRUE(dropped.value().write("never").ok());
  }
  EXPECT_EQ(read_file(target), "first");
  EXPECT_TRUE(temp_files_in(dir.path()).empty());
}

// A later start reads the pid back out of the names replacements hold, so
// the reading must agree with the naming, serials and labels included.
TEST(AtomicFile, TemporaryNamesGiveBackTheirPid) {
  TempDir dir;
  fs::path target = dir.path() / "p.json";
  // All four are held at once, which forces a serial on the second of each pair. Labelled and
  // plain names are numbered apart.
  Result<AtomicFile> plain = AtomicFile::begin(target);
  Result<AtomicFile> second = AtomicFile::begin(target);
  Result<AtomicFile> labelled = AtomicFile::begin(target, "update");
  Result<AtomicFile> labelled_second = AtomicFile::begin(target, "update");
  ASSERT_TRUE(plain.ok() && second.ok() && labelled.ok() && labelled_second.ok());
  const unsigned long pid = static_cast<unsigned long>(getpid());
  auto name = [](const Result<AtomicFile>& file) { return file.value().temp_path().filename().string(); };
  EXPECT_EQ(temp_name_pid(name(plain), "p.json"), pid);
  EXPECT_EQ(temp_name_pid(name(second), "p.json"), pid);
  EXPECT_EQ(temp_name_pid(name(labelled), "p.json", "update"), pid);
  EXPECT_EQ(temp_name_pid(name(labelled_second), "p.json", "update"), pid);
  // A label names another kind of file: neither is taken for the other.
  EXPECT_EQ(temp_name_pid(name(labelled), "p.json"), 0u);
  EXPECT_EQ(temp_name_pid(name(plain), "p.json", "update"), 0u);

  // Near misses, each refused with and without the label: no pid, letters after the digits, text
  // after ".tmp", another target, no leading dot, more than one serial, ten digits, a label
  // without a pid. The answer 0 means that the name is not one of ours.
  const std::string others[] = {
      ".p.json.tmp",         ".p.json..tmp",        ".p.json.12x.tmp",       ".p.json.12.tmp.keep",
      ".q.json.12.tmp",      "p.json.12.tmp",       ".p.json.12.3.4.tmp",    ".p.json.1234567890.tmp",
      ".p.json.update-.tmp", ".p.json.12.",         ".p.json",
  };
  for (const std::string& other : others) {
    EXPECT_EQ(temp_name_pid(other, "p.json"), 0u) << other;
    EXPECT_EQ(temp_name_pid(other, "p.json", "update"), 0u) << other;
  }
}

TEST(WriteAtomic, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode) {
  // The umask is fixed because a new file's mode depends on it: 0666 without the bits of 022 gives
  // the 0644 expected below.
  const mode_t umask_was = ::umask(022);
  struct Case {
    const char* name;
    int mode_before;  // -1: no file yet
    int mode_after;
  };
  const Case cases[] = {
      {"private file", 0600, 0600},
      {"executable", 0750, 0750},
      {"shared file", 0644, 0644},
      {"new file", -1, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path target = dir.path() / "profiles.json";
    if (c.mode_before >= 0) {
      write_file(target, "old");
      // Set after the file is written, since the umask would otherwise take bits away from the
      // mode wanted here.
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.mode_before)), 0);
    }
    ASSERT_TRUE(write_atomic(target, "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // st_mode also holds the file type; the mask keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.mode_after));
    EXPECT_EQ(read_file(target), "new");
  }
  ::umask(umask_was);
}

TEST(WriteAtomic, OnAFullDiskTheTargetStaysAndNoTemporaryFileRemains) {
  TempDir dir;
  const fs::path folder = dir.path() / "data";
  // The body runs over a very small file system and its outcome comes back as a status: 0 when its
  // checks held, 77 when the mount was not possible, which skips the test instead of failing it.
  int status = run_over_tiny_tmpfs(folder, [&] {
    const fs::path target = folder / "profiles.json";
    ASSERT_TRUE(write_atomic(target, "old").ok());
    // The short "old" fits but these 128 KiB do not, so the failure comes while writing, before
    // any rename could touch the target.
    Status written = write_atomic(target, std::string(128 * 1024, 'x'));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Failed to write temp file: No space left on device");
    EXPECT_EQ(read_file(target), "old");
    EXPECT_TRUE(temp_files_in(folder).empty());
  });
  if (status == 77) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_EQ(status, 0);
}

TEST(WriteAtomic, WritesThroughLinksAndKeepsThem) {
  struct Case {
    std::string name;
    fs::path link_text;  // what the link "p.json" says, relative to the folder "data"
    fs::path target;     // the file written, relative to the temporary folder
  };
  // An empty link_text means the absolute path of the target, which is known only once the
  // temporary folder exists. "chain" is a marker, not link text: it makes "p.json" point to
  // "middle", which points on to the dotfiles.
  const Case cases[] = {
      {"absolute link", "", "dotfiles/p.json"},
      {"relative link", "../dotfiles/p.json", "dotfiles/p.json"},
      {"link to a link", "chain", "dotfiles/p.json"},
      {"dangling link", "../dotfiles/absent.json", "dotfiles/absent.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir.path() / "data");
    fs::create_directories(dir.path() / "dotfiles");
    write_file(dir.path() / "dotfiles" / "p.json", "old");
    const fs::path link = dir.path() / "data" / "p.json";
    fs::path says = c.link_text.empty() ? dir.path() / c.target : c.link_text;
    if (c.link_text == "chain") {
      fs::create_symlink("../dotfiles/p.json", dir.path() / "data" / "middle");
      says = "middle";
    }
    fs::create_symlink(says, link);

    Status written = write_atomic(link, "new");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_TRUE(fs::is_symlink(link));
    // Comparing the stored text shows that the link was not made anew with a resolved path. In the
    // dangling case the write creates the file that the link names.
    EXPECT_EQ(fs::read_symlink(link), says);
    EXPECT_EQ(read_file(dir.path() / c.target), "new");
    EXPECT_TRUE(temp_files_in(dir.path() / "data").empty());
    EXPECT_TRUE(temp_files_in(dir.path() / "dotfiles").empty());
  }
}

// Runs `write` in a child process that, when this one is root, gives up its
// rights for those of "nobody", so permission bits apply to it.
std::string write_as_unprivileged_user(const std::function<Status()>& write) {
  // The child's memory is its own after the fork, so the status text travels back through this
  // pipe.
  int out[2];
  if (::pipe(out) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    // The group has to go first: once the user id is given up, the process no longer has the right
    // to change its group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    Status status = write();
    std::string text = status.ok() ? "ok" : status.error();
    (void)!::write(out[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[512];
  // Reads until the end of the pipe, which comes because the parent has closed its own writing end
  // and the child's closes when it exits. A child that could not drop its rights writes nothing,
  // so the caller gets an empty string.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

TEST(WriteAtomic, AFolderThatCannotBeListedStillTakesTheWrite) {
  TempDir dir;
  // Written and entered by anyone, listed by no one.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
  const fs::path folder = dir.path() / "write-only";
  fs::create_directories(folder);
  write_file(folder / "p.json", "old");
  // Mode 0333 grants writing and entering but not reading. Files can be created, renamed and
  // opened by a known name, while listing the folder fails, so a write that depended on a listing
  // would not succeed.
  ASSERT_EQ(::chmod(folder.c_str(), 0333), 0);

  EXPECT_EQ(write_as_unprivileged_user([&] { return write_atomic(folder / "p.json", "new"); }), "ok");
  EXPECT_EQ(read_file(folder / "p.json"), "new");
}

}  // namespace
}  // namespace ostrel::store
