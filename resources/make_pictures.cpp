// veltrano-pictures: draws the configuration dialog's picture (280 × 140) and
// the preview picture (155 × 115) as PNG files at build time.
//
//   veltrano-pictures DIALOG.png PREVIEW.png
//
// Both show a stylised frame of the race — sky with the sun and its flare,
// hills, a kerbed road bending away and cars on it — drawn by a tiny software
// renderer, 3 × 3 supersampled. Deterministic: the same bytes on every build.
// They stand in until the saver itself can render these frames.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Colour {
  float r, g, b;  // 0..1
};

Colour mix(Colour a, Colour b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// A repeatable value in [0, 1) for integer coordinates.
float hashNoise(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  Colour& at(int x, int y) { return pixels_[std::size_t(y) * width_ + x]; }

  // Blends `c` over the rectangle [x0, x1) × [y0, y1) with opacity `alpha`.
  void fillRect(float x0, float y0, float x1, float y1, Colour c, float alpha = 1.0f) {
    const int ix0 = std::max(0, int(std::floor(x0))), ix1 = std::min(width_, int(std::ceil(x1)));
    const int iy0 = std::max(0, int(std::floor(y0))), iy1 = std::min(height_, int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) at(x, y) = mix(at(x, y), c, alpha);
  }

  // Blends `c` over the ellipse centred on (cx, cy).
  void fillEllipse(float cx, float cy, float rx, float ry, Colour c, float alpha = 1.0f) {
    for (int y = std::max(0, int(cy - ry)); y < std::min(height_, int(cy + ry) + 1); ++y)
      for (int x = std::max(0, int(cx - rx)); x < std::min(width_, int(cx + rx) + 1); ++x) {
        const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
        if (dx * dx + dy * dy <= 1.0f) at(x, y) = mix(at(x, y), c, alpha);
      }
  }

 private:
  int width_, height_;
  std::vector<Colour> pixels_;
};

// The road seen from a camera 2 units above the ground; x is across the road,
// z is the distance ahead (units).
struct View {
  float width, height;  // canvas size (pixels)
  float horizon;        // screen row of the horizon (pixels)
  float focal;          // pixels per unit at distance 1
  float cameraHeight = 2.0f;

  float rowDepth(float y) const { return cameraHeight * focal / (y - horizon); }
  float depthRow(float z) const { return horizon + cameraHeight * focal / z; }
  // Road centre across the screen at distance z: it bends right far away.
  float roadCentre(float z) const { return width * 0.42f + (0.004f * z * z - 0.6f) * focal / z; }
};

constexpr float kRoadHalfWidth = 5.0f;  // units
constexpr float kKerbWidth = 0.7f;      // units

Colour sceneColour(const View& v, float x, float y, float sunX, float sunY) {
  const Colour skyTop{0.16f, 0.32f, 0.66f}, skyLow{0.78f, 0.86f, 0.95f};
  if (y < v.horizon) {
    Colour c = mix(skyTop, skyLow, y / v.horizon);
    // Sun glow (distance in canvas heights).
    const float d = std::hypot(x - sunX, y - sunY) / v.height;
    c = mix(c, Colour{1.0f, 0.97f, 0.85f}, std::exp(-d * 9.0f));
    // Two ranges of hills.
    const float far = v.horizon - v.height * (0.07f + 0.03f * std::sin(x / v.width * 9.0f + 1.3f));
    const float near = v.horizon - v.height * (0.03f + 0.025f * std::sin(x / v.width * 5.0f + 4.0f));
    if (y > near) return mix(Colour{0.22f, 0.40f, 0.22f}, Colour{0.30f, 0.48f, 0.28f}, (y - near) / v.height * 8);
    if (y > far) return mix(c, Colour{0.42f, 0.52f, 0.62f}, 0.75f);
    return c;
  }
  const float z = v.rowDepth(std::max(y, v.horizon + 0.01f));
  const float across = (x - v.roadCentre(z)) * z / v.focal;  // units from the road centre
  const float haze = std::clamp(z / 260.0f, 0.0f, 1.0f);
  const float band = std::fmod(z, 8.0f) < 4.0f ? 1.0f : 0.9f;
  Colour c;
  if (std::fabs(across) < kRoadHalfWidth) {
    const float grain = 0.93f + 0.07f * hashNoise(int(x), int(y));
    c = scale(Colour{0.36f, 0.36f, 0.38f}, grain);
    if (std::fabs(across) < 0.12f && std::fmod(z, 6.0f) < 3.0f) c = Colour{0.92f, 0.92f, 0.88f};
  } else if (std::fabs(across) < kRoadHalfWidth + kKerbWidth) {
    c = std::fmod(z, 3.0f) < 1.5f ? Colour{0.85f, 0.12f, 0.10f} : Colour{0.95f, 0.95f, 0.95f};
  } else {
    c = scale(Colour{0.28f, 0.56f, 0.22f}, band);
  }
  return mix(c, skyLow, haze * 0.8f);
}

// A racing car seen from behind at `across` units from the road centre and
// `z` units ahead: shadow, wheels, body, cockpit and rear wing.
void drawCar(Canvas& canvas, const View& v, float across, float z, Colour livery) {
  const float s = v.focal / z;  // pixels per unit at that distance
  const float cx = v.roadCentre(z) + across * s;
  const float ground = v.depthRow(z);
  canvas.fillEllipse(cx, ground, 1.3f * s, 0.22f * s, Colour{0, 0, 0}, 0.45f);
  const Colour tyre{0.06f, 0.06f, 0.07f};
  canvas.fillRect(cx - 1.0f * s, ground - 0.62f * s, cx - 0.55f * s, ground, tyre);
  canvas.fillRect(cx + 0.55f * s, ground - 0.62f * s, cx + 1.0f * s, ground, tyre);
  canvas.fillRect(cx - 0.6f * s, ground - 0.55f * s, cx + 0.6f * s, ground - 0.12f * s, livery);
  canvas.fillRect(cx - 0.6f * s, ground - 0.2f * s, cx + 0.6f * s, ground - 0.12f * s, scale(livery, 0.6f));
  canvas.fillRect(cx - 0.25f * s, ground - 0.85f * s, cx + 0.25f * s, ground - 0.55f * s, scale(livery, 0.8f));
  canvas.fillEllipse(cx, ground - 0.88f * s, 0.16f * s, 0.14f * s, Colour{0.95f, 0.85f, 0.1f});  // helmet
  canvas.fillRect(cx - 0.95f * s, ground - 1.05f * s, cx + 0.95f * s, ground - 0.9f * s, scale(livery, 0.7f));
  canvas.fillRect(cx - 0.06f * s, ground - 0.9f * s, cx + 0.06f * s, ground - 0.55f * s, scale(livery, 0.5f));
  canvas.fillRect(cx - 0.08f * s, ground - 0.34f * s, cx + 0.08f * s, ground - 0.26f * s, Colour{1, 0.2f, 0.1f});
}

// A 5 × 7 pixel font holding the letters of the product name.
const char* glyph(char letter) {
  switch (letter) {
    case 'V': return "10001100011000110001100010101000100";
    case 'E': return "11111100001000011110100001000011111";
    case 'L': return "10000100001000010000100001000011111";
    case 'T': return "11111001000010000100001000010000100";
    case 'R': return "11110100011000111110101001001010001";
    case 'A': return "01110100011000111111100011000110001";
    case 'N': return "10001110011010110011100011000110001";
    case 'O': return "01110100011000110001100011000101110";
  }
  return "00000000000000000000000000000000000";
}

// Writes `text` with its top left at (x, y), each font pixel `cell` pixels
// wide and slanted to the right, over a soft shadow.
void drawTitle(Canvas& canvas, const char* text, float x, float y, float cell) {
  for (int pass = 0; pass < 2; ++pass) {
    const Colour c = pass == 0 ? Colour{0.05f, 0.05f, 0.12f} : Colour{1.0f, 0.98f, 0.92f};
    const float offset = pass == 0 ? cell * 0.6f : 0.0f;
    const float alpha = pass == 0 ? 0.55f : 1.0f;
    float penX = x;
    for (const char* p = text; *p; ++p, penX += 6 * cell) {
      const char* bits = glyph(*p);
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          if (bits[row * 5 + col] != '1') continue;
          const float slant = (6 - row) * cell * 0.25f;
          const float px = penX + col * cell + slant + offset, py = y + row * cell + offset;
          canvas.fillRect(px, py, px + cell, py + cell, c, alpha);
        }
    }
  }
}

// Draws the race frame at `width` × `height`; `title` adds the product name.
std::vector<std::uint8_t> drawFrame(int width, int height, bool title) {
  constexpr int kSuper = 3;
  Canvas canvas(width * kSuper, height * kSuper);
  View v;
  v.width = float(canvas.width());
  v.height = float(canvas.height());
  v.horizon = v.height * 0.42f;
  v.focal = v.height * 0.9f;
  const float sunX = v.width * 0.8f, sunY = v.height * 0.16f;

  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) canvas.at(x, y) = sceneColour(v, x + 0.5f, y + 0.5f, sunX, sunY);

  // Cars from the farthest to the nearest.
  const Colour red{0.80f, 0.08f, 0.07f}, blue{0.10f, 0.25f, 0.75f}, yellow{0.95f, 0.78f, 0.08f},
      green{0.08f, 0.55f, 0.25f}, orange{0.98f, 0.45f, 0.05f};
  drawCar(canvas, v, 1.8f, 62.0f, green);
  drawCar(canvas, v, -2.0f, 40.0f, yellow);
  drawCar(canvas, v, 1.5f, 26.0f, blue);
  drawCar(canvas, v, -1.6f, 15.0f, orange);
  drawCar(canvas, v, 1.2f, 9.0f, red);

  // Lens flare: discs on the line from the sun through the centre.
  const float cx = v.width * 0.5f, cy = v.height * 0.5f;
  const float flare[][3] = {{0.45f, 0.035f, 0.18f}, {0.75f, 0.02f, 0.22f}, {1.25f, 0.05f, 0.12f}};
  for (const auto& f : flare)
    canvas.fillEllipse(sunX + (cx - sunX) * f[0], sunY + (cy - sunY) * f[0], f[1] * v.height, f[1] * v.height,
                       Colour{1.0f, 0.9f, 0.6f}, f[2]);

  if (title) drawTitle(canvas, "VELTRANO", v.width * 0.05f, v.height * 0.07f, v.height * 0.028f);

  std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Colour sum{0, 0, 0};
      for (int sy = 0; sy < kSuper; ++sy)
        for (int sx = 0; sx < kSuper; ++sx) {
          const Colour& c = canvas.at(x * kSuper + sx, y * kSuper + sy);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      const float k = 255.0f / (kSuper * kSuper);
      std::uint8_t* out = &rgb[(std::size_t(y) * width + x) * 3];
      out[0] = std::uint8_t(std::clamp(sum.r * k + 0.5f, 0.0f, 255.0f));
      out[1] = std::uint8_t(std::clamp(sum.g * k + 0.5f, 0.0f, 255.0f));
      out[2] = std::uint8_t(std::clamp(sum.b * k + 0.5f, 0.0f, 255.0f));
    }
  return rgb;
}

bool writePng(const char* path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "veltrano-pictures: cannot write %s: %s\n", path, image.message);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: veltrano-pictures DIALOG.png PREVIEW.png\n");
    return 2;
  }
  const bool ok = writePng(argv[1], 280, 140, drawFrame(280, 140, true)) &&
                  writePng(argv[2], 155, 115, drawFrame(155, 115, false));
  return ok ? 0 : 1;
}
