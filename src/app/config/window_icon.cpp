/*
 * Produces the 32 x 32 icon and keeps one shared copy of it. The artwork is described by
 * distances: sample() measures how far a point lies from each shape and picks its colour, and
 * draw() averages a grid of samples per pixel to smooth the edges. A build macro decides whether
 * load() copies a ready pixel array or has the artwork drawn.
 */
#include "app/config/window_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::config {
namespace {

constexpr int kSize = 32;
constexpr int kSamples = 4;  // per axis, for smooth edges

struct Color {
  double r, g, b;
};
constexpr Color kTile{0xF7, 0xF9, 0xFB};
constexpr Color kTileEdge{0xC9, 0xD1, 0xD9};
constexpr Color kGlyph{0x1A, 0x1F, 0x2A};
constexpr Color kGreen{0x2E, 0xA0, 0x43};

struct Point {
  double x, y;
};

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Projects p onto the line through a and b, then clamps t to the segment so that a point beyond an
// end is measured to that end. The two ends must differ, or the division has a zero divisor.
double segment_distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return distance(p, {a.x + t * dx, a.y + t * dy});
}

// Signed distance to a rounded square covering the icon (negative inside).
double tile_distance(Point p) {
  // The square spans 0.5 to 31.5 on both axes. At (31.5, 16) qx is 15.5 - 8.5 = 7, so the result
  // is 7 - 7 = 0, on the edge; the centre gives -8.5 - 7 = -15.5.
  constexpr double kHalf = 15.5, kRadius = 7.0, kCentre = 16.0;
  const double qx = std::abs(p.x - kCentre) - (kHalf - kRadius);
  const double qy = std::abs(p.y - kCentre) - (kHalf - kRadius);
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - kRadius;
}

constexpr Point kTopNode{11.5, 8.5};
constexpr Point kBottomNode{11.5, 23.5};
constexpr Point kGreenNode{21.5, 10.0};
constexpr double kNodeRadius = 3.0, kStroke = 1.1, kGreenRadius = 3.4;

// The branch: a quadratic curve from the stem up to the green node.
double branch_distance(Point p) {
  constexpr Point a{11.5, 19.0}, c{21.5, 18.5}, b{21.5, 12.0};
  constexpr int kSteps = 24;
  double best = 1e9;
  Point prev = a;
  for (int i = 1; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps, u = 1 - t;
    // The curve is measured as 24 straight chords; c only pulls it and is not on it.
    const Point next{u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
    best = std::min(best, segment_distance(p, prev, next));
    prev = next;
  }
  return best;
}

// The colour at one sample point, or nothing outside the tile.
bool sample(Point p, Color& out) {
  const double tile = tile_distance(p);
  if (tile > 0) return false;
  // Samples less than one pixel inside the edge form the border. Later shapes overwrite earlier
  // ones, so the order of these tests is the drawing order.
  out = tile > -1.0 ? kTileEdge : kTile;
  const bool ring = std::abs(distance(p, kTopNode) - kNodeRadius) <= kStroke ||
                    std::abs(distance(p, kBottomNode) - kNodeRadius) <= kStroke;
  const bool stem = segment_distance(p, {11.5, kTopNode.y + kNodeRadius}, {11.5, kBottomNode.y - kNodeRadius}) <= kStroke;
  if (ring || stem || branch_distance(p) <= kStroke) out = kGlyph;
  // Painted last to cover the branch's end at (21.5, 12), which lies 2 from the node's centre,
  // within the radius of 3.4.
  if (distance(p, kGreenNode) <= kGreenRadius) out = kGreen;
  return true;
}

RgbaImage draw() {
  RgbaImage image;
  image.width = kSize;
  image.height = kSize;
  image.pixels.resize(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Color c{};
          const Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
          // Points outside the tile add neither colour nor coverage, so edge pixels keep their
          // full colour and only their alpha drops.
          if (!sample(p, c)) continue;
          r += c.r, g += c.g, b += c.b, covered += 1;
        }
      }
      std::uint8_t* px = &image.pixels[(y * kSize + x) * 4];
      // Avoids dividing by zero; an uncovered pixel keeps the zeros from resize().
      if (covered > 0) {
        px[0] = static_cast<std::uint8_t>(std::lround(r / covered));
        px[1] = static_cast<std::uint8_t>(std::lround(g / covered));
        px[2] = static_cast<std::uint8_t>(std::lround(b / covered));
      }
      // With 8 of 16 samples covered, alpha is 127.5, rounded to 128.
      px[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (kSamples * kSamples)));
    }
  }
  return image;
}

}  // namespace

#ifdef OSTREL_WINDOW_ICON_FROM_PNG
extern const unsigned char kWindowIconPixels[kSize * kSize * 4];

RgbaImage load() {
  RgbaImage image;
  image.width = kSize;
  image.height = kSize;
  image.pixels.assign(kWindowIconPixels, kWindowIconPixels + kSize * kSize * 4);
  return image;
}
#else
RgbaImage load() { return draw_window_icon(); }
#endif

RgbaImage draw_window_icon() { return draw(); }

const RgbaImage& default_window_icon() {
  // Loaded once, on the first call; the reference stays valid until the program exits.
  static const RgbaImage icon = load();
  return icon;
}

}  // namespace ostrel::config
