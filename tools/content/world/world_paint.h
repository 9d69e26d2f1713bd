// Painting the world's pictures in code: a floating-point canvas with the
// few drawing operations the textures need (soft discs, thick lines,
// rectangles, noise) and a stroke font of our own for digits and capitals.
#pragma once

#include <string>
#include <vector>

#include "kit/content_kit.h"
#include "world_math.h"

namespace contentgen::world {

struct Rgb {
  double r = 0, g = 0, b = 0;
};
inline Rgb operator*(Rgb c, double s) { return {c.r * s, c.g * s, c.b * s}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }
// From 0-255 components.
inline Rgb rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Pixels as floats 0..1, top row first, with an alpha plane.
class Canvas {
 public:
  Canvas(int width, int height, Rgb fill = {}, double alpha = 1);
  int width() const { return width_; }
  int height() const { return height_; }

  Rgb get(int x, int y) const { return colour_[index(x, y)]; }
  double alpha(int x, int y) const { return alpha_[index(x, y)]; }
  void set(int x, int y, Rgb c) { colour_[index(x, y)] = c; }
  void setAlpha(int x, int y, double a) { alpha_[index(x, y)] = a; }
  // Paints colour c over pixel (x, y) with coverage t; `alphaToo` also
  // raises the alpha plane toward 1 by the same coverage.
  void blend(int x, int y, Rgb c, double t, bool alphaToo = false);

  // Shapes in pixel coordinates (x right, y down), antialiased.
  void fillRect(double x0, double y0, double x1, double y1, Rgb c, double opacity = 1, bool alphaToo = false);
  void disc(double cx, double cy, double radius, Rgb c, double opacity = 1, bool alphaToo = false, double softness = 1);
  void line(double x0, double y0, double x1, double y1, double width, Rgb c, double opacity = 1, bool alphaToo = false);
  // Multiplies every pixel's colour by (1 + amount * (noise - 0.5)), noise
  // tiling with the canvas at the given feature size in pixels.
  void grain(double featurePixels, double amount, unsigned seed, int octaves = 3);

  Picture toPicture(int channels) const;  // 1, 3 or 4 channels

 private:
  int index(int x, int y) const { return y * width_ + x; }
  int width_, height_;
  std::vector<Rgb> colour_;
  std::vector<double> alpha_;
};

// Stroke font: capitals, digits, colon, space and a few marks ('-', '.').
// Text is placed with its baseline-left corner at (x, y) in pixels, `size`
// is the cap height; `slant` leans it (0.2 for a sporty italic).
double textWidth(const std::string& text, double size);
void drawText(Canvas& canvas, const std::string& text, double x, double y, double size, double strokeWidth, Rgb colour,
              double slant = 0, bool alphaToo = false);

}  // namespace contentgen::world
