#include "app/config/window_icon.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel at(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(y * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool is_light(Pixel p) { return p.a == 255 && p.r > 0xE0 && p.g > 0xE0 && p.b > 0xE0; }
bool is_dark(Pixel p) { return p.a == 255 && p.r < 0x60 && p.g < 0x60 && p.b < 0x60; }
bool is_green(Pixel p) { return p.a == 255 && p.g > p.r + 0x40 && p.g > p.b + 0x40; }

TEST(WindowIconTest, ShowsTheBranchGlyphOnARoundedLightTile) {
  const RgbaImage& icon = default_window_icon();
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.pixels.size(), 32u * 32u * 4u);
  EXPECT_EQ(&icon, &default_window_icon());

  // Rounded: the corners are transparent, the edge midpoints are not.
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(at(icon, x, y).a, 0) << x << "," << y;
  for (auto [x, y] : {std::pair{16, 0}, {0, 16}, {31, 16}, {16, 31}}) EXPECT_GT(at(icon, x, y).a, 0) << x << "," << y;

  EXPECT_TRUE(is_light(at(icon, 26, 26)));  // open tile
  EXPECT_TRUE(is_light(at(icon, 11, 8)));   // inside the upper hollow node
  EXPECT_TRUE(is_light(at(icon, 11, 23)));  // inside the lower hollow node
  EXPECT_TRUE(is_dark(at(icon, 11, 16)));   // the stem between them
  EXPECT_TRUE(is_dark(at(icon, 8, 8)));     // the upper node's ring
  EXPECT_TRUE(is_green(at(icon, 21, 9)));   // the filled node at the upper right
}

}  // namespace
}  // namespace ostrel
