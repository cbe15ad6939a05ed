/*
 * Checks the window icon in two ways. expect_artwork counts light, dark and green pixels in rough
 * regions, so it accepts both the default icon and the drawn one without fixing exact values. The
 * last test compares the default icon byte for byte with a PNG from the build, decoded by a small
 * Python script, and is skipped when that PNG does not exist.
 */
#include "app/config/window_icon.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_home.h"

namespace ostrel::config {
namespace {

// Channels are widened to int so that sums such as p.r + 0x40 cannot wrap at 255.
struct Pixel {
  int r, g, b, a;
};

// Pixels are stored row by row, 4 bytes each: in a 32-wide image (0, 1) starts at byte 128.
// Coordinates are not checked and must lie inside the image.
Pixel at(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(y * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Full opacity is required here and below, so blended pixels at the rounded edge are not counted.
bool is_light(Pixel p) { return p.a == 255 && p.r > 0xE0 && p.g > 0xE0 && p.b > 0xE0; }
bool is_dark(Pixel p) { return p.a == 255 && p.r < 0x60 && p.g < 0x60 && p.b < 0x60; }
// Green must lead red by more than 64 but blue by just more than 16, which lets bluish greens
// count.
bool is_green(Pixel p) { return p.a == 255 && p.g > p.r + 0x40 && p.g > p.b + 0x10; }

void expect_artwork(const RgbaImage& icon) {
  // The size is asserted before at() is used, since the loops below assume 32 x 32. A failed
  // assertion leaves this helper, not the calling test.
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.pixels.size(), 32u * 32u * 4u);

  // Rounded: the corners are transparent, the edge midpoints are not.
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(at(icon, x, y).a, 0) << x << "," << y;
  for (auto [x, y] : {std::pair{16, 0}, {0, 16}, {31, 16}, {16, 31}}) EXPECT_GT(at(icon, x, y).a, 0) << x << "," << y;

  // A light tile, a dark glyph in the left half, a green node at the upper right.
  int light = 0, dark_left = 0, green_upper_right = 0, dark_right = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Pixel p = at(icon, x, y);
      // A bool adds 0 or 1, so this counts matching pixels.
      light += is_light(p);
      if (is_dark(p)) (x < 16 ? dark_left : dark_right) += 1;
      green_upper_right += is_green(p) && x >= 16 && y < 16;
    }
  }
  // More than 512 of the 1024 pixels.
  EXPECT_GT(light, 32 * 32 / 2);
  EXPECT_GT(dark_left, 40);
  EXPECT_GT(dark_left, dark_right);
  EXPECT_GT(green_upper_right, 12);
}

TEST(WindowIconTest, ShowsTheBranchGlyphOnARoundedLightTile) {
  // Equal addresses show that repeated calls return one shared image.
  EXPECT_EQ(&default_window_icon(), &default_window_icon());
  {
    // Names the icon in failure messages, as both go through the same helper.
    SCOPED_TRACE("default icon");
    expect_artwork(default_window_icon());
  }
  {
    SCOPED_TRACE("drawn icon");
    expect_artwork(draw_window_icon());
  }
}

// Decodes an 8-bit RGBA, non-interlaced PNG with Python's zlib: hex of the raw pixels.
constexpr const char* kDecodePng = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat, width = 8, b'', 0
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
        assert (depth, colour, body[12]) == (8, 6, 0)
    elif kind == b'IDAT':
        idat += body
    pos += 12 + n
raw, stride, out, prev = zlib.decompress(idat), width * 4, bytearray(), bytearray(width * 4)
for row in range(len(raw) // (stride + 1)):
    f, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    out += line
    prev = line
print(out.hex(), end='')
)";

TEST(WindowIconTest, IsThePagesOwnRenderingWhenTheBuildHasIt) {
  const std::filesystem::path png = WINDOW_ICON_PNG;
  // Without the rendered file there is nothing to compare with.
  if (!std::filesystem::exists(png)) GTEST_SKIP() << "no " << png;
  testing::TempDir tmp;
  testing::write_file(tmp.path() / "decode.py", kDecodePng);
  int status = -1;
  // The script prints no final line feed, so its output can be compared as it is.
  const std::string hex =
      testing::shell_output("python3 '" + (tmp.path() / "decode.py").string() + "' '" + png.string() + "'", &status);
  ASSERT_EQ(status, 0) << hex;
  std::string want_hex;
  // Two lowercase digits per byte, high half first, as Python's hex() writes them: 0xA5 becomes
  // "a5".
  for (std::uint8_t byte : default_window_icon().pixels) {
    const char digits[] = "0123456789abcdef";
    want_hex += digits[byte >> 4];
    want_hex += digits[byte & 15];
  }
  EXPECT_EQ(want_hex, hex);
}

}  // namespace
}  // namespace ostrel::config
