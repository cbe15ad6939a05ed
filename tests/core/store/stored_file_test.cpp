/*
 * Pins how a read of a stored file is sorted into content, not found, too large or another
 * failure. A temporary folder is filled with files, links, a pipe and a folder, and one table of
 * paths is read with a limit of 16 bytes, each result being compared by kind and by text. The last
 * lines check the read without the UTF-8 rule and which paths count as empty places.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/store/stored_file.h"
#include "support/temp_home.h"

namespace ostrel::store {
namespace {

namespace fs = std::filesystem;
enum class Outcome { kRead, kNotFound, kTooLarge, kFailed };

Outcome outcome_of(const Result<std::string>& read) {
  if (read.ok()) return Outcome::kRead;
  if (read.is_not_found()) return Outcome::kNotFound;
  if (read.is_too_large()) return Outcome::kTooLarge;
  return Outcome::kFailed;
}

TEST(StoredFile, KindsOfFileAndTheLimit) {
  testing::TempDir dir;
  const fs::path d = dir.path();
  testing::write_file(d / "exact", std::string(16, 'x'));
  testing::write_file(d / "over", std::string(17, 'x'));
  testing::write_file(d / "bad-utf8", "ok\xFF");
  ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
  fs::create_directory(d / "folder");
  fs::create_symlink(d / "exact", d / "link");
  fs::create_symlink(d / "absent", d / "broken");
  struct Case {
    fs::path path;
    Outcome outcome;
    std::string content_or_error;
  };
  // A not-found or too-large result carries an empty error text, so those rows expect "" where the
  // other failures expect words.
  const Case cases[] = {
      {d / "exact", Outcome::kRead, std::string(16, 'x')},
      {d / "link", Outcome::kRead, std::string(16, 'x')},
      {d / "over", Outcome::kTooLarge, ""},
      {d / "absent", Outcome::kNotFound, ""},
      {d / "broken", Outcome::kFailed, "No such file or directory"},  // the link is there
      {d / "bad-utf8", Outcome::kFailed, "stream did not contain valid UTF-8"},
      {d / "fifo", Outcome::kFailed, "not a regular file"},  // must not wait for a writer
      {d / "folder", Outcome::kFailed, "not a regular file"},
      {"/dev/zero", Outcome::kFailed, "not a regular file"},  // must not read forever
  };
  for (const Case& c : cases) {
    Result<std::string> read = read_stored_file(c.path, 16, /*require_utf8=*/true);
    EXPECT_EQ(outcome_of(read), c.outcome) << c.path;
    EXPECT_EQ(read.ok() ? read.value() : read.error(), c.content_or_error) << c.path;
  }
  EXPECT_EQ(read_stored_file(d / "bad-utf8", 16, /*require_utf8=*/false).value(), "ok\xFF");
  EXPECT_TRUE(nothing_at(d / "absent"));
  // The system reports "not a directory" here, not "no such file", and that must count as nothing
  // too.
  EXPECT_TRUE(nothing_at(d / "exact" / "below-a-file"));
  // A dangling link still occupies its name.
  EXPECT_FALSE(nothing_at(d / "broken"));
  EXPECT_FALSE(nothing_at(d / "folder"));
}

}  // namespace
}  // namespace ostrel::store
