// The tray icon written for the indicator: a PNG of the window icon in a
// folder only this user can reach.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/tray_indicator/tray_icon_file.h"

namespace ostrel::tray_indicator {
namespace {

namespace fs = std::filesystem;

// Writes the tray icon to its real folder and checks the folder's mode, the decoded pixels and the
// refusals. TearDown removes the folder after each test, so neither a written file nor loosened
// permissions reach the next one.
struct TrayIconFileTest : ::testing::Test {
  void TearDown() override {
    if (auto folder = tray_icon_folder()) fs::remove_all(folder.value());
  }
};

TEST_F(TrayIconFileTest, WritesTheIconAsPngInAPrivateFolder) {
  config::RgbaImage icon = config::draw_window_icon();
  auto folder = write_tray_icon(icon);
  ASSERT_TRUE(folder) << folder.error();
  struct stat info {};
  ASSERT_EQ(stat(folder.value().c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  fs::path file = folder.value() / "ostrel-tray.png";
  GdkPixbuf* read = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(read), static_cast<int>(icon.width));
  EXPECT_EQ(gdk_pixbuf_get_height(read), static_cast<int>(icon.height));
  // The row comparison below counts four bytes a pixel, which needs the alpha channel.
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(read));
  const guint8* pixels = gdk_pixbuf_read_pixels(read);
  int stride = gdk_pixbuf_get_rowstride(read);
  for (std::uint32_t y = 0; y < icon.height; ++y) {
    // Compared row by row because GdkPixbuf may pad its rows to the stride, while the icon's rows
    // follow each other without gaps.
    ASSERT_EQ(std::vector<std::uint8_t>(pixels + y * stride, pixels + y * stride + icon.width * 4),
              std::vector<std::uint8_t>(icon.pixels.begin() + y * icon.width * 4,
                                        icon.pixels.begin() + (y + 1) * icon.width * 4))
        << "row " << y;
  }
  g_object_unref(read);
}

TEST_F(TrayIconFileTest, RefusesAMissingIconAndAFolderOthersCanReach) {
  config::RgbaImage torn = config::draw_window_icon();
  // Leaves the pixel data one byte short of what the width and height call for.
  torn.pixels.pop_back();
  for (const config::RgbaImage& icon : {config::RgbaImage{}, torn}) {
    auto written = write_tray_icon(icon);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "Missing app icon for tray");
  }

  auto folder = tray_icon_folder();
  ASSERT_TRUE(folder) << folder.error();
  // Opens the folder to the group, turning 0700 into 0750.
  fs::permissions(folder.value(), fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
  auto written = write_tray_icon(config::draw_window_icon());
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "The tray icon folder " + folder.value().string() + " is not a private folder of this user");
  // The folder has to be judged before the file is written, so no icon may be left behind.
  EXPECT_FALSE(fs::exists(folder.value() / "ostrel-tray.png"));
}

}  // namespace
}  // namespace ostrel::tray_indicator
