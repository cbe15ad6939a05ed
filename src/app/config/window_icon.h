#pragma once

#include <cstdint>
#include <vector>

namespace ostrel::config {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // red, green, blue, alpha; rows from the top
};

// The application's artwork at 32 x 32: a light rounded tile with a dark
// branch glyph (two hollow nodes on a stem, a branch curving up to a filled
// green node). The window and the tray show it. It is the page's own
// rendering when the build has one, else draw_window_icon().
const RgbaImage& default_window_icon();

// The same artwork drawn in code.
RgbaImage draw_window_icon();

}  // namespace ostrel::config
