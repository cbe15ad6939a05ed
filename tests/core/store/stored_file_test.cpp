#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/store/stored_file.h"
#include "support/temp_home.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using Status = StoredFileRead::Status;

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
    Status status;
    std::string content_or_error;
  };
  const Case cases[] = {
      {d / "exact", Status::kOk, std::string(16, 'x')},
      {d / "link", Status::kOk, std::string(16, 'x')},
      {d / "over", Status::kTooLarge, ""},
      {d / "absent", Status::kMissing, ""},
      {d / "broken", Status::kError, "No such file or directory"},  // the link is there
      {d / "bad-utf8", Status::kError, "stream did not contain valid UTF-8"},
      {d / "fifo", Status::kError, "not a regular file"},  // must not wait for a writer
      {d / "folder", Status::kError, "not a regular file"},
      {"/dev/zero", Status::kError, "not a regular file"},  // must not read forever
  };
  for (const Case& c : cases) {
    StoredFileRead read = read_stored_file(c.path, 16, /*require_utf8=*/true);
    EXPECT_EQ(read.status, c.status) << c.path;
    EXPECT_EQ(read.status == Status::kOk ? read.content : read.error, c.content_or_error) << c.path;
  }
  EXPECT_EQ(read_stored_file(d / "bad-utf8", 16, /*require_utf8=*/false).content, "ok\xFF");
  EXPECT_TRUE(nothing_at(d / "absent"));
  EXPECT_TRUE(nothing_at(d / "exact" / "below-a-file"));
  EXPECT_FALSE(nothing_at(d / "broken"));
  EXPECT_FALSE(nothing_at(d / "folder"));
}

}  // namespace
}  // namespace ostrel
