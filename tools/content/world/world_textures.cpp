// The landscape's surface pictures: grass, asphalt with its white edge
// lines, kerbs, gravel, concrete, guard rail, tyre walls, crowd, roofs,
// garage fronts, advertising boards with invented names, trees, catch fence
// and glass. Ground pictures tile; colour and light come mostly from the
// meshes' baked colours and the light map, so ground pictures stay bright.
#include <cmath>
#include <string>
#include <vector>

#include "kit/content_kit.h"
#include "world_noise.h"
#include "world_paint.h"
#include "world_textures.h"

namespace contentgen::world {

namespace {

void writeJpeg(Output& out, const std::string& name, const Canvas& canvas, int quality = 88) {
  out.write("textures\\" + name, encodeJpeg(canvas.toPicture(3), quality));
}

void writeTga(Output& out, const std::string& name, const Canvas& canvas) {
  out.write("textures\\" + name, encodeTga(canvas.toPicture(4)));
}

// Bright, slightly green grass with blade streaks; hue comes from the mesh.
void grass(Output& out) {
  Canvas c(256, 256, rgb255(214, 232, 190));
  c.grain(32, 0.25, 3, 4);
  Random random(41);
  for (int i = 0; i < 5000; ++i) {
    const double x = random.uniform(0, 256), y = random.uniform(0, 256);
    const double a = random.uniform(-0.5, 0.5), l = random.uniform(2, 5);
    const Rgb tone = random.uniform() < 0.5 ? rgb255(170, 200, 140) : rgb255(240, 250, 215);
    for (int dx = -256; dx <= 256; dx += 256)
      for (int dy = -256; dy <= 256; dy += 256)
        c.line(x + dx, y + dy, x + dx + std::sin(a) * l, y + dy - std::cos(a) * l, 1.0, tone, 0.35);
  }
  writeJpeg(out, kGrassTexture, c);
}

// Asphalt across the track (u) with the white edge lines, repeating along v.
void asphalt(Output& out) {
  Canvas c(256, 256, rgb255(128, 128, 132));
  c.grain(6, 0.35, 5, 3);
  c.grain(40, 0.12, 6, 2);
  Random random(43);
  for (int i = 0; i < 2500; ++i) {
    const double g = random.uniform(0.35, 0.75);
    c.disc(random.uniform(0, 256), random.uniform(0, 256), random.uniform(0.3, 0.8), {g, g, g}, 0.5);
  }
  // Edge lines: a narrow white band near each side, slightly worn.
  const Rgb white = rgb255(238, 238, 232);
  c.fillRect(5, 0, 13, 256, white);
  c.fillRect(243, 0, 251, 256, white);
  for (int i = 0; i < 300; ++i) {
    const double x = random.below(2) ? random.uniform(5, 13) : random.uniform(243, 251);
    c.disc(x, random.uniform(0, 256), random.uniform(0.4, 1.0), rgb255(150, 150, 150), 0.4);
  }
  writeJpeg(out, kAsphaltTexture, c);
}

// Red and white kerb blocks along v, shaded as if raised toward the middle.
void kerb(Output& out) {
  Canvas c(64, 128);
  for (int y = 0; y < 128; ++y) {
    const Rgb base = (y / 32) % 2 == 0 ? rgb255(200, 30, 28) : rgb255(238, 236, 230);
    for (int x = 0; x < 64; ++x) {
      const double shade = 0.85 + 0.15 * std::sin(kPi * x / 63.0);
      c.set(x, y, base * shade);
    }
  }
  c.grain(8, 0.12, 9, 2);
  writeJpeg(out, kKerbTexture, c);
}

void gravel(Output& out) {
  Canvas c(256, 256, rgb255(196, 180, 150));
  c.grain(10, 0.2, 12, 3);
  Random random(47);
  for (int i = 0; i < 9000; ++i) {
    const double t = random.uniform(0.7, 1.15);
    const Rgb stone = rgb255(205, 190, 160) * t;
    const double x = random.uniform(0, 256), y = random.uniform(0, 256), r = random.uniform(0.6, 1.6);
    for (int dx = -256; dx <= 256; dx += 256)
      for (int dy = -256; dy <= 256; dy += 256) c.disc(x + dx, y + dy, r, stone, 0.8);
  }
  writeJpeg(out, kGravelTexture, c);
}

// Concrete panels with joints: walls, pit wall, bridge, stands' structure.
void concrete(Output& out) {
  Canvas c(128, 128, rgb255(206, 204, 198));
  c.grain(12, 0.15, 14, 3);
  c.grain(3, 0.08, 15, 2);
  c.fillRect(0, 0, 128, 2, rgb255(150, 150, 146));
  c.fillRect(0, 0, 2, 128, rgb255(160, 160, 156));
  writeJpeg(out, kConcreteTexture, c);
}

// Guard rail: two corrugated steel beams on a dark backing.
void armco(Output& out) {
  Canvas c(128, 64, rgb255(70, 72, 74));
  for (int y = 0; y < 64; ++y) {
    const double v = y / 64.0;
    if (v > 0.08 && v < 0.92) {
      const double wave = 0.72 + 0.28 * std::cos((v - 0.08) / 0.84 * 2 * kPi * 2);
      for (int x = 0; x < 128; ++x) c.set(x, y, rgb255(205, 210, 214) * wave);
    }
  }
  for (int x : {0, 64}) c.fillRect(x, 0, x + 3, 64, rgb255(120, 120, 124));
  c.grain(16, 0.1, 16, 2);
  writeJpeg(out, kArmcoTexture, c);
}

// Stacked tyres seen from the front: rows of black rings, a white band on top.
void tyres(Output& out) {
  Canvas c(128, 64, rgb255(24, 24, 26));
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 4; ++i) {
      const double cx = 16 + 32 * i + (row ? 16 : 0), cy = 16 + 32 * row;
      for (int dx = -128; dx <= 128; dx += 128) {
        c.disc(cx + dx, cy, 15, rgb255(44, 44, 46));
        c.disc(cx + dx, cy, 11, rgb255(30, 30, 32));
        c.disc(cx + dx, cy, 7, rgb255(12, 12, 12));
      }
    }
  }
  c.fillRect(0, 0, 128, 6, rgb255(230, 230, 226));
  c.fillRect(0, 6, 128, 8, rgb255(200, 30, 28));
  writeJpeg(out, kTyresTexture, c);
}

// Spectators on stepped rows: heads and shirts of many colours.
void crowd(Output& out) {
  Canvas c(256, 256, rgb255(90, 90, 96));
  Random random(53);
  const Rgb shirts[] = {rgb255(220, 40, 36), rgb255(240, 240, 236), rgb255(40, 80, 190), rgb255(250, 210, 40),
                        rgb255(30, 140, 70), rgb255(240, 120, 30), rgb255(20, 20, 24), rgb255(160, 30, 120)};
  const Rgb skins[] = {rgb255(236, 196, 160), rgb255(200, 150, 110), rgb255(140, 96, 64), rgb255(250, 214, 180)};
  for (int row = 0; row < 8; ++row) {
    const double y = row * 32;
    c.fillRect(0, y + 26, 256, y + 32, rgb255(150, 150, 150));  // the step
    for (int i = 0; i < 24; ++i) {
      if (random.uniform() < 0.08) continue;  // empty seat
      const double x = i * 10.67 + random.uniform(0, 4);
      const Rgb shirt = shirts[random.below(8)];
      c.fillRect(x, y + 14, x + 8, y + 27, shirt);
      c.disc(x + 4, y + 10, 3.6, skins[random.below(4)]);
      if (random.uniform() < 0.3) c.disc(x + 4, y + 8, 3.8, shirts[random.below(8)] * 0.8);  // cap
      if (random.uniform() < 0.06) c.fillRect(x - 2, y + 2, x + 12, y + 10, shirts[random.below(8)]);  // flag
    }
  }
  c.grain(4, 0.15, 17, 2);
  writeJpeg(out, kCrowdTexture, c);
}

// Corrugated metal roof sheet.
void roof(Output& out) {
  Canvas c(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) c.set(x, y, rgb255(196, 200, 204) * (0.85 + 0.15 * std::sin(x / 128.0 * 2 * kPi * 8)));
  c.grain(24, 0.12, 19, 3);
  writeJpeg(out, kRoofTexture, c);
}

// Garage front: roller doors in team colours with numbers, a glazed office
// band above. One picture covers four garages.
void garages(Output& out) {
  Canvas c(512, 128, rgb255(226, 226, 222));
  const Rgb teams[] = {rgb255(200, 30, 30), rgb255(30, 60, 170), rgb255(20, 130, 70), rgb255(240, 140, 20)};
  for (int i = 0; i < 4; ++i) {
    const double x0 = i * 128 + 10, x1 = x0 + 108;
    c.fillRect(x0, 44, x1, 128, rgb255(150, 152, 156));
    for (int k = 0; k < 14; ++k) c.fillRect(x0, 48 + k * 6, x1, 49.5 + k * 6, rgb255(120, 122, 126));
    c.fillRect(x0, 36, x1, 46, teams[i]);
    drawText(c, std::to_string(i * 2 + 1), x0 + 46, 34, 20, 3, teams[i]);
    c.fillRect(x0 - 10, 0, x0 + 118, 24, rgb255(60, 80, 100));  // office windows
    for (int k = 0; k < 4; ++k) c.fillRect(x0 - 10 + k * 32, 0, x0 - 8 + k * 32, 24, rgb255(200, 200, 196));
  }
  c.fillRect(0, 24, 512, 28, rgb255(180, 180, 176));
  c.grain(20, 0.06, 21, 2);
  writeJpeg(out, kGarageTexture, c);
}

// Building walls with rows of windows (pit building's side, tower).
void windows(Output& out) {
  Canvas c(128, 128, rgb255(230, 228, 220));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col) {
      const double x = 8 + col * 32, y = 14 + row * 64;
      c.fillRect(x, y, x + 18, y + 34, rgb255(70, 96, 120));
      c.fillRect(x, y, x + 18, y + 8, rgb255(140, 170, 196));
    }
  c.grain(16, 0.06, 23, 2);
  writeJpeg(out, kWindowsTexture, c);
}

// Advertising boards: one row per invented brand, each 512 × 64.
void advertBoards(Output& out) {
  Canvas c(512, 512);
  const Rgb white = rgb255(245, 245, 240);
  for (int i = 0; i < kAdvertCount; ++i) {
    const Advert& ad = contentgen::world::adverts()[i];
    const double y0 = i * 64;
    c.fillRect(0, y0, 512, y0 + 64, ad.background);
    c.fillRect(0, y0, 512, y0 + 3, white * 0.9);
    c.fillRect(0, y0 + 61, 512, y0 + 64, white * 0.6);
    const double size = 36, w = textWidth(ad.name, size);
    drawText(c, ad.name, 256 - w / 2 - 4, y0 + 50, size, 5.5, ad.ink, 0.18);
    c.disc(256 - w / 2 - 34, y0 + 32, 14, ad.ink);
    c.disc(256 - w / 2 - 34, y0 + 32, 7, ad.background);
  }
  writeJpeg(out, kAdvertTexture, c, 92);
}

// Four kinds of tree on a 2 × 2 atlas, with alpha for the alpha test:
// round broadleaf, tall poplar, conifer, and a broad spreading tree.
void trees(Output& out) {
  Canvas c(512, 512, rgb255(60, 80, 40), 0);
  Random random(59);
  for (int kind = 0; kind < 4; ++kind) {
    const double ox = (kind % 2) * 256, oy = (kind / 2) * 256;
    const double cx = ox + 128;
    // Trunk.
    c.line(cx, oy + 255, cx, oy + 120, kind == 2 ? 7 : 11, rgb255(86, 64, 44), 1, true);
    if (kind != 2) {
      c.line(cx, oy + 170, cx - 40, oy + 110, 5, rgb255(86, 64, 44), 1, true);
      c.line(cx, oy + 160, cx + 45, oy + 100, 5, rgb255(86, 64, 44), 1, true);
    }
    // Crown as many leaf clusters, darker low and inside, lit top right.
    for (int i = 0; i < 1400; ++i) {
      double x, y, r;
      if (kind == 0) {  // round
        const double a = random.uniform(0, 2 * kPi), d = std::sqrt(random.uniform()) * 95;
        x = cx + std::cos(a) * d, y = oy + 105 + std::sin(a) * d * 0.9, r = random.uniform(5, 11);
      } else if (kind == 1) {  // poplar
        const double t = random.uniform();
        const double half = 52 * std::sin(kPi * std::pow(t, 0.7));
        x = cx + random.uniform(-half, half), y = oy + 10 + t * 200, r = random.uniform(4, 9);
      } else if (kind == 2) {  // conifer
        const double t = random.uniform();
        const double half = 8 + 100 * t;
        x = cx + random.uniform(-half, half), y = oy + 8 + t * 200, r = random.uniform(4, 8);
      } else {  // spreading
        const double a = random.uniform(0, 2 * kPi), d = std::sqrt(random.uniform());
        x = cx + std::cos(a) * d * 120, y = oy + 95 + std::sin(a) * d * 62, r = random.uniform(5, 12);
      }
      const double light = clamp01(0.5 + 0.5 * ((x - cx) / 120 - (y - oy - 100) / 110));
      const double tone = 0.55 + 0.45 * light * random.uniform(0.7, 1.0);
      const Rgb leaf = kind == 2 ? rgb255(60, 100, 62) * tone : rgb255(88, 132, 56) * tone;
      c.disc(x, y, r, leaf, 1, true, 1.2);
    }
  }
  writeTga(out, kTreeTexture, c);
}

// Catch fence: a diamond wire mesh with a top rail; alpha marks the wire.
void fence(Output& out) {
  Canvas c(128, 128, rgb255(150, 156, 160), 0);
  for (int k = -128; k <= 256; k += 16) {
    c.line(k, 0, k + 128, 128, 1.6, rgb255(170, 176, 180), 1, true);
    c.line(k, 128, k + 128, 0, 1.6, rgb255(170, 176, 180), 1, true);
  }
  c.fillRect(0, 0, 128, 5, rgb255(120, 124, 128), 1, true);
  c.fillRect(0, 0, 4, 128, rgb255(120, 124, 128), 1, true);
  writeTga(out, kFenceTexture, c);
}

// Tinted glass with a soft sky reflection; alpha makes it see-through.
void glass(Output& out) {
  Canvas c(64, 64, rgb255(120, 150, 170), 0.45);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double streak = std::pow(0.5 + 0.5 * std::sin((x + y) * 0.2), 6);
      c.set(x, y, mix(rgb255(110, 140, 165), rgb255(230, 240, 250), streak * 0.6));
      c.setAlpha(x, y, 0.4 + 0.3 * streak);
    }
  writeTga(out, kGlassTexture, c);
}

// Steel of the bridge and gantry: painted girder with rivets.
void steel(Output& out) {
  Canvas c(128, 64, rgb255(64, 70, 80));
  c.grain(16, 0.12, 25, 2);
  for (int x = 0; x < 128; x += 16) {
    c.disc(x + 8, 6, 1.5, rgb255(120, 126, 136));
    c.disc(x + 8, 58, 1.5, rgb255(120, 126, 136));
  }
  c.fillRect(0, 0, 128, 3, rgb255(110, 116, 126));
  c.fillRect(0, 61, 128, 64, rgb255(40, 44, 50));
  writeJpeg(out, kSteelTexture, c);
}

// Start lights: five pairs of dark red lamps on a black panel.
void startLights(Output& out) {
  Canvas c(256, 64, rgb255(18, 18, 20));
  for (int i = 0; i < 5; ++i) {
    for (int row = 0; row < 2; ++row) {
      c.disc(28 + i * 50, 18 + row * 28, 10, rgb255(70, 10, 10));
      c.disc(26 + i * 50, 16 + row * 28, 4, rgb255(120, 40, 40));
    }
  }
  writeJpeg(out, kLightsTexture, c);
}

void writeTextures(Output& out) {
  grass(out);
  asphalt(out);
  kerb(out);
  gravel(out);
  concrete(out);
  armco(out);
  tyres(out);
  crowd(out);
  roof(out);
  garages(out);
  windows(out);
  advertBoards(out);
  trees(out);
  fence(out);
  glass(out);
  steel(out);
  startLights(out);
}

GeneratorRegistration registration("world: scenery textures", 20, &writeTextures);

}  // namespace

const std::array<Advert, kAdvertCount>& adverts() {
  static const std::array<Advert, kAdvertCount> list = {{
      {"TORVEX", rgb255(200, 24, 30), rgb255(250, 250, 245)},
      {"FULCRA OIL", rgb255(250, 205, 30), rgb255(30, 30, 34)},
      {"OKTAVEN", rgb255(20, 40, 120), rgb255(250, 250, 245)},
      {"BRISLO", rgb255(245, 245, 240), rgb255(200, 30, 30)},
      {"DARVANI", rgb255(16, 16, 18), rgb255(240, 200, 40)},
      {"MIRELLO TYRES", rgb255(30, 120, 60), rgb255(250, 250, 245)},
      {"ZENKO", rgb255(240, 120, 20), rgb255(20, 20, 24)},
      {"VELTRANO", rgb255(60, 20, 110), rgb255(250, 250, 245)},
  }};
  return list;
}

}  // namespace contentgen::world
