// Writes the cars' pictures and description files: the six liveries and
// helmets, the tyre ("tr.jpg"), rim ("wheel.tga"), the helmet's chrome
// environment ("chrome.jpg", a sphere map) and gloss mask
// ("spec_level.jpg"), the body illumination ("illum.jpg"), and
// "vcl\<team>.txt" for every team.
#include <algorithm>
#include <cmath>
#include <string>

#include "car_layout.h"
#include "car_lettering.h"
#include "car_livery.h"

namespace contentgen {
namespace {

constexpr float kPi = 3.14159265f;

void grey(Picture& p, int x, int y, float v) {
  std::uint8_t* px = p.at(x, y);
  const auto g = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  for (int c = 0; c < p.channels && c < 3; ++c) px[c] = g;
}

void rgba(Picture& p, int x, int y, float r, float g, float b, float a) {
  std::uint8_t* px = p.at(x, y);
  const float v[4] = {r, g, b, a};
  for (int c = 0; c < p.channels; ++c) px[c] = static_cast<std::uint8_t>(std::clamp(v[c], 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Tyre picture, 256 × 256; rows as car_parts.cpp lays out "tr.jpg".
Picture tyrePicture() {
  const int size = 256;
  Picture p(size, size, 3);
  Random random(0x7157E);
  // Four circumferential grooves across the tread (grooved tyres).
  const float grooves[4] = {0.2f, 0.4f, 0.6f, 0.8f};
  const TextPlacement brand = centredText("TRAVENZA", {64, 176}, {1, 0}, {0, -1}, 16, 0.2f);
  const TextPlacement brand2 = centredText("RACE", {192, 176}, {1, 0}, {0, -1}, 16, 0.2f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x) + 0.5f;
      const float fy = static_cast<float>(y) + 0.5f;
      float v;
      if (y < 128) {
        const float across = fy / 128.0f;
        v = 0.13f + 0.02f * static_cast<float>(random.uniform());
        for (float g : grooves) {
          const float d = std::fabs(across - g) * 128.0f;
          if (d < 3.5f) v = 0.04f;
          else if (d < 5.0f) v = 0.18f;
        }
      } else if (y < 224) {
        v = 0.15f + 0.015f * static_cast<float>(random.uniform());
        // A thin ring, then the maker's name twice round each sidewall.
        if (std::fabs(fy - 150.0f) < 1.2f) v = 0.55f;
        const float text = std::max(textCoverage(brand, {fx, fy}, 1.0f), textCoverage(brand2, {fx, fy}, 1.0f));
        v = v + (0.82f - v) * text;
      } else {
        // Dish behind the spokes: barrel, brake disc with vents, hub.
        const float depth = (255.5f - fy) / 32.0f;  // 0 at the rim, 1 at the centre
        if (depth < 0.2f) v = 0.42f;
        else if (depth < 0.55f) v = (static_cast<int>(fx / 4) % 2) ? 0.2f : 0.26f;
        else v = 0.33f;
      }
      grey(p, x, y, v);
    }
  }
  return p;
}

// Rim face, 256 × 256 RGBA: lip, six spokes and a centre nut; clear between.
Picture rimPicture() {
  const int size = 256;
  Picture p(size, size, 4);
  const int samples = 3;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const float fx = (static_cast<float>(x) + (sx + 0.5f) / samples) / (size / 2) - 1.0f;
          const float fy = 1.0f - (static_cast<float>(y) + (sy + 0.5f) / samples) / (size / 2);
          const float d = std::sqrt(fx * fx + fy * fy);
          const float angle = std::atan2(fy, fx) + d * 0.35f;  // spokes swept a little
          const float spoke = std::fabs(std::remainder(angle, 2 * kPi / 6)) * d;
          float c = -1;  // no surface
          if (d > 1.0f) c = -1;
          else if (d > 0.86f) c = 0.78f - 0.25f * (d - 0.86f) / 0.14f;  // machined lip
          else if (d < 0.2f) c = d < 0.08f ? 0.85f : 0.55f;               // hub and nut
          else if (spoke < 0.09f - 0.03f * d) c = 0.5f + 0.3f * (1.0f - d) - (spoke > 0.05f ? 0.12f : 0.0f);
          if (c >= 0) {
            r += c;
            g += c;
            b += c * 1.05f;
            a += 1;
          }
        }
      }
      const float n = static_cast<float>(samples * samples);
      if (a > 0) rgba(p, x, y, r / a, g / a, b / a, a / n);
      else rgba(p, x, y, 0.4f, 0.4f, 0.42f, 0);
    }
  }
  return p;
}

// Sphere-mapped surroundings for the helmet's chrome: sky above a bright
// horizon, darker ground below, a hot spot for the sun.
Picture chromePicture() {
  const int size = 256;
  Picture p(size, size, 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float sx = (static_cast<float>(x) + 0.5f) / (size / 2) - 1.0f;
      const float sy = 1.0f - (static_cast<float>(y) + 0.5f) / (size / 2);
      const float r2 = sx * sx + sy * sy;
      float rr = 0, gg = 0, bb = 0;
      if (r2 < 1.0f) {
        // Reflected direction of the eye ray off the sphere normal here.
        const float nz = std::sqrt(1.0f - r2);
        const float up = 2.0f * nz * sy;
        const float side = 2.0f * nz * sx;
        if (up >= 0) {
          const float t = std::pow(up, 0.6f);
          rr = 0.92f - 0.55f * t;
          gg = 0.95f - 0.4f * t;
          bb = 1.0f - 0.15f * t;
        } else {
          const float t = std::min(1.0f, -up * 2.5f);
          rr = 0.62f - 0.35f * t;
          gg = 0.6f - 0.33f * t;
          bb = 0.55f - 0.32f * t;
        }
        const float sun = std::exp(-((side - 0.45f) * (side - 0.45f) + (up - 0.55f) * (up - 0.55f)) * 40.0f);
        rr += sun;
        gg += sun;
        bb += 0.9f * sun;
      } else {
        rr = gg = bb = 0.5f;
      }
      rgba(p, x, y, rr, gg, bb, 1);
    }
  }
  return p;
}

// Gloss mask in the helmet's layout: the visor shines most, the painted
// shell less, the padded edge not at all.
Picture specularLevelPicture() {
  const int size = 256;
  Picture p(size, size, 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const HelmetPoint h =
          helmetPointAt((static_cast<float>(x) + 0.5f) / size, 1.0f - (static_cast<float>(y) + 0.5f) / size);
      grey(p, x, y, h.edge ? 0.05f : h.visor ? 0.9f : 0.2f);
    }
  return p;
}

// Body illumination: the body pass samples it over the car's footprint at
// the car's place on the light map (car_layout.h). It is a field of soft,
// slowly varying brightness (as under a sky of scattered cloud), never
// darker than 0.78, so bodies dim and brighten gently as they drive.
Picture illuminationPicture() {
  const int size = 256;
  const int cells = 8;
  Random random(0x111A);
  std::vector<float> grid(static_cast<size_t>(cells * cells));
  for (float& g : grid) g = static_cast<float>(random.uniform());
  auto at = [&](int i, int j) { return grid[static_cast<size_t>(((j % cells + cells) % cells) * cells + (i % cells + cells) % cells)]; };
  Picture p(size, size, 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) / size * cells;
      const float fy = (static_cast<float>(y) + 0.5f) / size * cells;
      const int i = static_cast<int>(fx), j = static_cast<int>(fy);
      auto smooth = [](float t) { return t * t * (3 - 2 * t); };
      const float tx = smooth(fx - i), ty = smooth(fy - j);
      const float n = (at(i, j) * (1 - tx) + at(i + 1, j) * tx) * (1 - ty) + (at(i, j + 1) * (1 - tx) + at(i + 1, j + 1) * tx) * ty;
      grey(p, x, y, 0.78f + 0.22f * std::pow(n, 0.7f));
    }
  return p;
}

std::string descriptionText(const Livery& l) {
  return "bodymesh " + std::to_string(l.bodyKind) + "\r\ntexture " + l.texture + "\r\nhelmet " + l.helmetTexture +
         "\r\nshadow " + l.shadow + "\r\n";
}

void writeCarPictures(Output& out) {
  for (const Livery& l : liveries()) {
    out.write(std::string("textures\\") + l.texture, encodeJpeg(paintLivery(l), 92));
    out.write(std::string("textures\\") + l.helmetTexture, encodeJpeg(paintHelmet(l), 92));
    out.writeText(std::string("vcl\\") + l.description + ".txt", descriptionText(l));
  }
  out.write("textures\\tr.jpg", encodeJpeg(tyrePicture(), 90));
  out.write("textures\\wheel.tga", encodeTga(rimPicture()));
  out.write("textures\\chrome.jpg", encodeJpeg(chromePicture(), 90));
  out.write("textures\\spec_level.jpg", encodeJpeg(specularLevelPicture(), 90));
  out.write("textures\\illum.jpg", encodeJpeg(illuminationPicture(), 90));
}

GeneratorRegistration pictures("cars: liveries, helmets, wheels and descriptions", 52, &writeCarPictures);

}  // namespace
}  // namespace contentgen
