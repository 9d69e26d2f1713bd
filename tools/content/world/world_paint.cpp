// Canvas painting and the stroke font; see world_paint.h.
#include "world_paint.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "world_noise.h"

namespace contentgen::world {

// Both planes hold width * height entries, sized in size_t, and start uniformly at the fill colour
// and alpha.
Canvas::Canvas(int width, int height, Rgb fill, double alpha)
    : width_(width), height_(height), colour_(std::size_t(width) * height, fill), alpha_(std::size_t(width) * height, alpha) {}

void Canvas::blend(int x, int y, Rgb c, double t, bool alphaToo) {
  // Pixels off the canvas and zero or negative coverage are ignored. Coverage above 1 is clamped
  // so mix never extrapolates past c.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || t <= 0) return;
  t = std::min(1.0, t);
  Rgb& p = colour_[index(x, y)];
  p = mix(p, c, t);
  if (alphaToo) {
    double& a = alpha_[index(x, y)];
    // Composites the coverage over the existing alpha: a = 0.5 with t = 0.5 gives 0.75, and alpha
    // only ever rises toward 1.
    a = a + (1 - a) * t;
  }
}

// Coverage per pixel is its overlap with the rectangle along each axis, multiplied together. With
// x0 = 2.5 and x1 = 4, pixel 2 gets 0.5 and pixel 3 gets 1. Pixel 4, included by ceil, gets 0 and
// blend skips it.
void Canvas::fillRect(double x0, double y0, double x1, double y1, Rgb c, double opacity, bool alphaToo) {
  const int ix0 = std::max(0, int(std::floor(x0))), ix1 = std::min(width_ - 1, int(std::ceil(x1)));
  const int iy0 = std::max(0, int(std::floor(y0))), iy1 = std::min(height_ - 1, int(std::ceil(y1)));
  for (int y = iy0; y <= iy1; ++y) {
    const double cy = clamp01(std::min(y + 1.0, y1) - std::max(double(y), y0));
    for (int x = ix0; x <= ix1; ++x) {
      const double cx = clamp01(std::min(x + 1.0, x1) - std::max(double(x), x0));
      blend(x, y, c, cx * cy * opacity, alphaToo);
    }
  }
}

void Canvas::disc(double cx, double cy, double radius, Rgb c, double opacity, bool alphaToo, double softness) {
  const int x0 = int(std::floor(cx - radius - softness)), x1 = int(std::ceil(cx + radius + softness));
  const int y0 = int(std::floor(cy - radius - softness)), y1 = int(std::ceil(cy + radius + softness));
  for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Coverage ramps linearly across a band `softness` wide, centred on the radius. A pixel
      // centre exactly at the radius gets 0.5, and one softness/2 inside gets 1.
      const double cover = clamp01((radius - d) / softness + 0.5);
      blend(x, y, c, cover * opacity, alphaToo);
    }
  }
}

// Draws a capsule: each pixel's coverage comes from the distance between its centre and the
// nearest point of the segment. Clamping t to [0, 1] rounds both ends, and coverage fades over one
// pixel at the half-width.
void Canvas::line(double x0, double y0, double x1, double y1, double width, Rgb c, double opacity, bool alphaToo) {
  const double r = width / 2;
  const int bx0 = int(std::floor(std::min(x0, x1) - r - 1)), bx1 = int(std::ceil(std::max(x0, x1) + r + 1));
  const int by0 = int(std::floor(std::min(y0, y1) - r - 1)), by1 = int(std::ceil(std::max(y0, y1) + r + 1));
  const V2 a{x0, y0}, b{x1, y1};
  const V2 ab = b - a;
  // The floor on len2 lets a zero-length segment draw a round dot instead of dividing by zero.
  const double len2 = std::max(1e-12, dot(ab, ab));
  for (int y = std::max(0, by0); y <= std::min(height_ - 1, by1); ++y) {
    for (int x = std::max(0, bx0); x <= std::min(width_ - 1, bx1); ++x) {
      const V2 p{x + 0.5, y + 0.5};
      const double t = clamp01(dot(p - a, ab) / len2);
      const double d = length(p - (a + ab * t));
      blend(x, y, c, clamp01(r - d + 0.5) * opacity, alphaToo);
    }
  }
}

void Canvas::grain(double featurePixels, double amount, unsigned seed, int octaves) {
  // The lattice period is the canvas size divided by the feature size, at least 1: 256 pixels with
  // 32-pixel features gives 8.
  const int periodX = std::max(1, int(std::lround(width_ / featurePixels)));
  const int periodY = std::max(1, int(std::lround(height_ / featurePixels)));
  // One period, the larger, serves both axes, so each axis maps 0..period across the canvas and
  // the noise tiles at both edges. On a non-square canvas, features along the shorter side come
  // out narrower.
  const int period = std::max(periodX, periodY);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const double n = tilingNoise(double(x) / width_ * period, double(y) / height_ * period, period, octaves, seed);
      Rgb& p = colour_[index(x, y)];
      // Noise lies in [0, 1], so each pixel is scaled by between 1 - amount/2 and 1 + amount/2.
      p = p * (1 + amount * (n - 0.5));
    }
  }
}

Picture Canvas::toPicture(int channels) const {
  Picture picture(width_, height_, channels);
  // Values are clamped to [0, 1] and rounded, so 0.5 becomes 128.
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgb& c = colour_[index(x, y)];
      std::uint8_t* p = picture.at(x, y);
      if (channels == 1) {
        // A single channel stores luma with the 0.299/0.587/0.114 weights rather than one colour
        // component.
        p[0] = byte(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
        continue;
      }
      p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b);
      // Alpha is written only for 4 channels; a 3-channel picture drops the alpha plane.
      if (channels == 4) p[3] = byte(alpha_[index(x, y)]);
    }
  }
  return picture;
}

// ---------------------------------------------------------------------------
// Stroke font on a 4 × 6 grid (y up), advance 5.5 units.

namespace {

using Stroke = std::vector<V2>;
using Glyph = std::vector<Stroke>;

// The glyph table is a function-local static, built once on the first call. Each glyph is a list
// of polylines on the 4 × 6 grid, and ' ' has no strokes.
const std::map<char, Glyph>& font() {
  static const Stroke ring{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}};
  static const std::map<char, Glyph> glyphs = {
      {'0', {ring, {{0.6, 1.2}, {3.4, 4.8}}}},
      {'1', {{{1, 5}, {2, 6}, {2, 0}}, {{1, 0}, {3, 0}}}},
      {'2', {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {0, 0}, {4, 0}}}},
      {'3', {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {1.5, 3}}, {{3, 3}, {4, 2}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}}},
      {'4', {{{3, 0}, {3, 6}, {0, 2}, {4, 2}}}},
      {'5', {{{4, 6}, {0, 6}, {0, 3.5}, {3, 3.5}, {4, 2.5}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}}},
      {'6', {{{3.5, 6}, {1.5, 6}, {0, 4}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2.5}, {3, 3.5}, {1, 3.5}, {0, 2.5}}}},
      {'7', {{{0, 6}, {4, 6}, {1.5, 0}}}},
      {'8', {{{1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}}},
      {'9', {{{0.5, 0}, {2.5, 0}, {4, 2}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 3.5}, {1, 2.5}, {3, 2.5}, {4, 3.5}}}},
      {':', {{{2, 0.9}, {2, 1.1}}, {{2, 4.4}, {2, 4.6}}}},
      {'.', {{{2, 0.1}, {2, 0.2}}}},
      {'-', {{{0.8, 3}, {3.2, 3}}}},
      {'A', {{{0, 0}, {2, 6}, {4, 0}}, {{0.7, 2}, {3.3, 2}}}},
      {'B', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{3, 3}, {4, 2}, {4, 1}, {3, 0}, {0, 0}}}},
      {'C', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}}}},
      {'D', {{{0, 0}, {0, 6}, {2.5, 6}, {4, 4.5}, {4, 1.5}, {2.5, 0}, {0, 0}}}},
      {'E', {{{4, 6}, {0, 6}, {0, 0}, {4, 0}}, {{0, 3}, {3, 3}}}},
      {'F', {{{4, 6}, {0, 6}, {0, 0}}, {{0, 3}, {3, 3}}}},
      {'G', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {2, 3}}}},
      {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
      {'I', {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}}},
      {'J', {{{4, 6}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}}},
      {'K', {{{0, 0}, {0, 6}}, {{4, 6}, {0, 2.5}}, {{1.3, 3.6}, {4, 0}}}},
      {'L', {{{0, 6}, {0, 0}, {4, 0}}}},
      {'M', {{{0, 0}, {0, 6}, {2, 3}, {4, 6}, {4, 0}}}},
      {'N', {{{0, 0}, {0, 6}, {4, 0}, {4, 6}}}},
      {'O', {ring}},
      {'P', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
      {'Q', {ring, {{2.5, 1.5}, {4, 0}}}},
      {'R', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{2, 3}, {4, 0}}}},
      {'S', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 4}, {1, 3}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}}},
      {'T', {{{0, 6}, {4, 6}}, {{2, 6}, {2, 0}}}},
      {'U', {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}}},
      {'V', {{{0, 6}, {2, 0}, {4, 6}}}},
      {'W', {{{0, 6}, {1, 0}, {2, 4}, {3, 0}, {4, 6}}}},
      {'X', {{{0, 0}, {4, 6}}, {{0, 6}, {4, 0}}}},
      {'Y', {{{0, 6}, {2, 3}, {4, 6}}, {{2, 3}, {2, 0}}}},
      {'Z', {{{0, 6}, {4, 6}, {0, 0}, {4, 0}}}},
      {' ', {}},
  };
  return glyphs;
}

constexpr double kAdvance = 5.5;

// Pairs whose open sides face each other sit closer together.
double kerning(char a, char b) {
  static const std::map<std::pair<char, char>, double> pairs = {
      {{'L', 'T'}, -2.0}, {{'L', 'V'}, -1.5}, {{'T', 'A'}, -1.2}, {{'A', 'T'}, -1.2},
      {{'V', 'A'}, -1.2}, {{'A', 'V'}, -1.2}, {{'L', 'Y'}, -1.5}, {{'P', 'A'}, -0.8}};
  const auto it = pairs.find({a, b});
  // Pairs missing from the table get no kerning.
  return it == pairs.end() ? 0 : it->second;
}

double advance(const std::string& text, std::size_t i) {
  // The pen step after character i, kerned against the next character. The last character takes
  // the plain advance.
  return kAdvance + (i + 1 < text.size() ? kerning(text[i], text[i + 1]) : 0);
}

}  // namespace

double textWidth(const std::string& text, double size) {
  if (text.empty()) return 0;
  double units = 4;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) units += advance(text, i);
  return units * size / 6;
}

void drawText(Canvas& canvas, const std::string& text, double x, double y, double size, double strokeWidth, Rgb colour,
              double slant, bool alphaToo) {
  const double unit = size / 6;
  double pen = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto it = font().find(text[i]);
    // Characters without a glyph draw nothing but still move the pen, the same way textWidth
    // counts them.
    if (it != font().end()) {
      for (const Stroke& stroke : it->second) {
        for (std::size_t p = 0; p + 1 < stroke.size(); ++p) {
          const V2 a = stroke[p], b = stroke[p + 1];
          // Font y points up and canvas y points down, hence y - a.y * unit. Slant shifts each
          // point right in proportion to its height, so the baseline stays put and the top leans.
          canvas.line(pen + (a.x + a.y * slant) * unit, y - a.y * unit, pen + (b.x + b.y * slant) * unit, y - b.y * unit,
                      strokeWidth, colour, 1, alphaToo);
        }
      }
    }
    pen += advance(text, i) * unit;
  }
}

}  // namespace contentgen::world
