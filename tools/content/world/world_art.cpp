// Pictures drawn over the scene: the sun's glow "sun.jpg", the lens-flare
// elements "tlens.jpg" (small soft hexagon) and "rlens.jpg" (large faint
// ring), all on black for additive drawing; the overlay font "c.jpg" (a 4 × 4
// atlas of light glyphs: digits, colon, before-noon and after-noon marks);
// and the loading picture "load.jpg" with the name Veltrano.
#include <cmath>
#include <string>

#include "kit/content_kit.h"
#include "world_math.h"
#include "world_paint.h"

namespace contentgen::world {

namespace {

void writeJpeg(Output& out, const std::string& name, const Canvas& canvas, int quality = 92) {
  out.write("textures\\" + name, encodeJpeg(canvas.toPicture(3), quality));
}

// White core, warm glow falling off to black well inside the square.
void sun(Output& out) {
  const int size = 256;
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double r = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / size;  // 0 .. 0.7
      const double core = clamp01((0.035 - r) / 0.006 + 0.5);
      const double glow = 0.75 * std::exp(-r / 0.03) + 0.35 * std::exp(-r / 0.09) + 0.12 * std::exp(-r / 0.2);
      const double fade = 1 - smoothstep(0.3, 0.49, r);
      const double v = (glow + core) * fade;
      c.set(x, y, Rgb{1.0, 0.94, 0.78} * v + Rgb{1, 1, 1} * (core * 0.3));
    }
  writeJpeg(out, "sun.jpg", c);
}

// Soft hexagon with a slightly brighter rim.
void smallFlare(Output& out) {
  const int size = 128;
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
      const double a = std::atan2(dy, dx), r = std::hypot(dx, dy);
      // Distance to a hexagon edge relative to its inner radius.
      const double sector = std::fmod(a + kPi / 6 + 4 * kPi, kPi / 3) - kPi / 6;
      const double hex = r * std::cos(sector) / 0.4;
      const double inside = clamp01((1 - hex) / 0.06);
      const double rim = std::exp(-std::pow((hex - 0.92) / 0.07, 2));
      const double v = inside * (0.45 + 0.25 * (1 - hex)) + 0.35 * rim * inside;
      c.set(x, y, Rgb{v, v, v});
    }
  writeJpeg(out, "tlens.jpg", c);
}

// A wide, faint ring with a soft inner haze.
void ringFlare(Output& out) {
  const int size = 256;
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double r = std::hypot((x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5);
      const double ring = std::exp(-std::pow((r - 0.4) / 0.035, 2));
      const double haze = 0.12 * (1 - smoothstep(0.0, 0.4, r));
      const double v = (0.75 * ring + haze) * (1 - smoothstep(0.46, 0.5, r));
      c.set(x, y, Rgb{v, v, v});
    }
  writeJpeg(out, "rlens.jpg", c);
}

// Glyph g in cell (g mod 4, g div 4), rows from the top: "0".."9", ":",
// then the before-noon mark "AM" and the after-noon mark "PM".
void font(Output& out) {
  const int cell = 64;
  Canvas c(cell * 4, cell * 4);
  const Rgb ink{1, 1, 1};
  for (int g = 0; g < 13; ++g) {
    const double x0 = (g % 4) * cell, y0 = (g / 4) * cell;
    if (g < 11) {
      const std::string text(1, static_cast<char>('0' + g));
      const double size = 44, w = textWidth(text, size);
      drawText(c, text, x0 + (cell - w) / 2, y0 + 54, size, 6.5, ink);
    } else {
      const std::string text = g == 11 ? "AM" : "PM";
      const double size = 24, w = textWidth(text, size);
      drawText(c, text, x0 + (cell - w) / 2, y0 + 50, size, 4.5, ink);
    }
  }
  writeJpeg(out, "c.jpg", c, 95);
}

// The loading title, four times as wide as tall: the name in a sporty italic over a dusk-blue band, a kerb
// stripe beneath and chequered flags at both ends.
void loading(Output& out) {
  const int w = 1024, h = 256;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double t = double(y) / h;
      c.set(x, y, mix(Rgb{0.05, 0.08, 0.20}, Rgb{0.01, 0.01, 0.03}, t));
    }
  // Kerb stripe.
  for (int k = 0; k < 32; ++k) {
    const Rgb colour = k % 2 ? Rgb{0.95, 0.95, 0.93} : Rgb{0.80, 0.10, 0.10};
    c.fillRect(k * 32.0, 212, k * 32.0 + 32, 226, colour);
  }
  // Chequered flags.
  for (int side = 0; side < 2; ++side) {
    const double fx = side ? 890 : 54;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 4; ++j)
        if ((i + j) % 2 == 0) c.fillRect(fx + i * 16, 70 + j * 16, fx + i * 16 + 16, 70 + j * 16 + 16, Rgb{0.9, 0.9, 0.9});
    c.line(fx, 70, fx, 190, 4, Rgb{0.7, 0.7, 0.7});
  }
  const std::string name = "VELTRANO";
  const double size = 96, tw = textWidth(name, size);
  drawText(c, name, (w - tw) / 2 - 10 + 4, 168 + 4, size, 15, Rgb{0.0, 0.0, 0.0}, 0.22);  // shadow
  drawText(c, name, (w - tw) / 2 - 10, 168, size, 15, Rgb{0.97, 0.97, 0.95}, 0.22);
  c.line((w - tw) / 2 + 10, 188, (w + tw) / 2 + 10, 188, 5, Rgb{0.85, 0.15, 0.12});
  writeJpeg(out, "load.jpg", c);
}

void writeArt(Output& out) {
  sun(out);
  smallFlare(out);
  ringFlare(out);
  font(out);
  loading(out);
}

GeneratorRegistration registration("world: sun, flare, font and loading picture", 41, &writeArt);

}  // namespace

}  // namespace contentgen::world
