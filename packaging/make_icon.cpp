// veltrano-icon: draws the program's desktop icon at build time, as RGBA PNG
// files in the freedesktop "hicolor" theme layout.
//
//   veltrano-icon OUTDIR SIZE...   writes OUTDIR/SIZExSIZE/apps/veltrano.png
//
// The picture is a rounded tile showing a dusk sky with the sun, green hills
// and a kerbed road curving to the horizon with a red car on it. It is
// described once in unit coordinates (x right, y down, both 0..1) and sampled
// 4 × 4 per pixel, so every size comes from the same shapes. Deterministic:
// the same bytes on every build.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/png_writer.h"

namespace {

struct Colour {
  float r, g, b;  // 0..1
};

Colour mix(Colour a, Colour b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Distance-like test for a rounded rectangle: true inside.
bool insideRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  const float cx = std::clamp(x, x0 + radius, x1 - radius);
  const float cy = std::clamp(y, y0 + radius, y1 - radius);
  const float dx = x - cx, dy = y - cy;
  return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= radius * radius;
}

constexpr float kTile0 = 0.03f, kTile1 = 0.97f, kTileRadius = 0.19f, kRim = 0.025f;
constexpr float kHorizon = 0.54f;
constexpr float kSunX = 0.70f, kSunY = 0.34f, kSunRadius = 0.085f;

// The road: centre and half-width at height y below the horizon; t runs
// from 0 at the vanishing point to 1 at the tile's bottom edge.
float roadDepth(float y) { return (y - kHorizon) / (kTile1 - kHorizon); }
float roadCentre(float t) { return 0.40f + 0.22f * t * t - 0.04f * t; }
float roadHalfWidth(float t) { return 0.008f + 0.40f * t; }

// Top of the far hills above the horizon at x.
float ridge(float x) { return kHorizon - 0.045f - 0.03f * std::sin(x * 9.0f + 0.8f) - 0.015f * std::sin(x * 23.0f); }

Colour sky(float x, float y) {
  const Colour zenith{0.10f, 0.18f, 0.42f}, horizon{0.98f, 0.60f, 0.30f};
  Colour c = mix(zenith, horizon, smooth(0.05f, kHorizon, y));
  // The sun's glow, then its disc.
  const float d = std::hypot(x - kSunX, y - kSunY);
  c = mix(c, Colour{1.0f, 0.85f, 0.55f}, 0.75f * (1 - smooth(kSunRadius, 0.30f, d)));
  if (d <= kSunRadius) c = Colour{1.0f, 0.96f, 0.78f};
  return c;
}

Colour ground(float x, float y) {
  const float t = roadDepth(y);
  // Hills: a darker far ridge, lighter near fields.
  Colour c = mix(Colour{0.16f, 0.34f, 0.20f}, Colour{0.30f, 0.58f, 0.24f}, t);
  const float centre = roadCentre(t), half = roadHalfWidth(t);
  const float across = (x - centre) / half;  // -1..1 on the road
  if (std::fabs(across) > 1.18f) return c;
  // Stripes are equally spaced on the ground, so they crowd toward the horizon.
  const int stripe = static_cast<int>(std::floor(1.6f / (t + 0.06f)));
  if (std::fabs(across) > 1.0f) return stripe % 2 ? Colour{0.85f, 0.12f, 0.10f} : Colour{0.95f, 0.95f, 0.93f};
  c = mix(Colour{0.24f, 0.24f, 0.27f}, Colour{0.36f, 0.36f, 0.39f}, t);
  if (std::fabs(across) < 0.035f && stripe % 2 == 0) c = Colour{0.92f, 0.92f, 0.88f};
  return c;
}

// A red single-seater seen from behind, sitting on the road near the bottom.
bool car(float x, float y, Colour& out) {
  const float t = roadDepth(0.80f);
  const float cx = roadCentre(t) + 0.02f, w = 0.12f;  // half-width of the body
  const float u = (x - cx) / w;                       // -1..1 across the body
  const Colour red{0.86f, 0.10f, 0.08f}, dark{0.07f, 0.07f, 0.08f}, shade{0.55f, 0.05f, 0.05f};
  if (std::fabs(u) >= 1.05f && std::fabs(u) <= 1.6f && y >= 0.725f && y <= 0.855f) {
    out = dark;  // rear wheels
    return true;
  }
  if (std::fabs(u) <= 1.5f && y >= 0.665f && y <= 0.695f) {
    out = red;  // rear wing
    return true;
  }
  if (std::fabs(u) <= 0.08f && y > 0.695f && y < 0.73f) {
    out = dark;  // wing pillar
    return true;
  }
  if (std::fabs(u) <= 0.92f && y >= 0.73f && y <= 0.84f) {
    out = y > 0.815f ? shade : red;  // body, darker diffuser
    if (std::fabs(u) <= 0.18f && y >= 0.80f && y <= 0.83f) out = Colour{1.0f, 0.30f, 0.20f};  // rain light
    return true;
  }
  if (std::fabs(u) <= 0.34f && y >= 0.695f && y < 0.73f) {
    out = Colour{0.95f, 0.85f, 0.20f};  // helmet
    return true;
  }
  return false;
}

// Colour and coverage of one sample point.
void sample(float x, float y, Colour& c, float& alpha) {
  alpha = insideRoundedRect(x, y, kTile0, kTile0, kTile1, kTile1, kTileRadius) ? 1.0f : 0.0f;
  if (alpha == 0) return;
  const bool rim = !insideRoundedRect(x, y, kTile0 + kRim, kTile0 + kRim, kTile1 - kRim, kTile1 - kRim,
                                      kTileRadius - kRim);
  if (rim) {
    c = Colour{0.12f, 0.12f, 0.15f};
    return;
  }
  if (car(x, y, c)) return;
  if (y >= kHorizon) {
    c = ground(x, y);
  } else if (y >= ridge(x)) {
    c = mix(Colour{0.32f, 0.38f, 0.42f}, Colour{0.16f, 0.34f, 0.20f}, (y - ridge(x)) / (kHorizon - ridge(x)));
  } else {
    c = sky(x, y);
  }
}

std::vector<unsigned char> render(int size) {
  constexpr int kSub = 4;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          Colour c{0, 0, 0};
          float alpha = 0;
          sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size, c, alpha);
          r += c.r * alpha;
          g += c.g * alpha;
          b += c.b * alpha;
          a += alpha;
        }
      }
      unsigned char* p = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      const auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      p[0] = a > 0 ? byte(r / a) : 0;
      p[1] = a > 0 ? byte(g / a) : 0;
      p[2] = a > 0 ? byte(b / a) : 0;
      p[3] = byte(a / (kSub * kSub));
    }
  }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: veltrano-icon OUTDIR SIZE...\n");
    return 2;
  }
  namespace fs = std::filesystem;
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) {
      std::fprintf(stderr, "veltrano-icon: size %s is not 16..1024\n", argv[i]);
      return 2;
    }
    const std::string dims = std::to_string(size) + "x" + std::to_string(size);
    const fs::path folder = fs::path(argv[1]) / dims / "apps";
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string path = (folder / "veltrano.png").string();
    const int side = static_cast<int>(size);
    std::string problem = error.message();
    if (error || !data::writePng(path, render(side), data::PngLayout{side, side, 4, false}, problem)) {
      std::fprintf(stderr, "veltrano-icon: cannot write %s: %s\n", path.c_str(), problem.c_str());
      return 1;
    }
  }
  return 0;
}
