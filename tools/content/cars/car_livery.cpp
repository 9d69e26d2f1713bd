// Team liveries and helmets; see car_livery.h. A livery picture is painted
// pixel by pixel: each pixel of a view is turned back into the model point
// it shows (car_layout.h), the team's scheme gives that point a colour, and
// lettering (race numbers, invented sponsor names) is laid over it, placed in
// model units so that it lands on the right panel of every body kind.
#include "car_livery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "car_layout.h"
#include "car_lettering.h"
#include "car_parts.h"

namespace contentgen {
namespace {

constexpr float kPi = 3.14159265f;

// Linear blend: t = 0 gives a and t = 1 gives b. There is no clamping, so callers pass values from
// inside() or products of them, which stay within [0, 1].
Rgb mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Smooth 0-to-1 step of a signed distance d (positive inside) over `soft`.
float inside(float d, float soft) { return std::clamp(0.5f + d / soft, 0.0f, 1.0f); }

const Rgb kWhite{0.95f, 0.95f, 0.94f};
const Rgb kBlack{0.07f, 0.07f, 0.08f};
const Rgb kCarbon{0.13f, 0.13f, 0.14f};
const Rgb kInterior{0.06f, 0.06f, 0.07f};
const Rgb kIntake{0.02f, 0.02f, 0.03f};
const Rgb kLight{0.85f, 0.08f, 0.06f};
const Rgb kMirror{0.62f, 0.68f, 0.74f};

// Height of the middle of the nose's side at the race number, per body kind.
constexpr float kNoseNumberZ[kBodyKinds] = {110.0f, 92.0f, 126.0f};
// Position of the race number along the car. The top view uses it as is, and the side views add
// 20.
constexpr float kNoseNumberY = 455.0f;

// Colour of the paint seen from above at plan point (x, y).
Rgb topPaint(const Livery& l, float x, float y, float px) {
  // Every scheme reads only |x|, so the top view is mirror-symmetric across the centreline. `px`
  // is one pixel in model units, so each boundary softens over about a pixel.
  const float ax = std::fabs(x);
  Rgb c = l.base;
  switch (l.scheme) {
    case PaintScheme::kFlashes:
      // White nose band, black wings, white flashes over the engine cover.
      c = mix(c, kWhite, inside(12 - std::fabs(y - 548), px));
      // The min of two distances is the intersection of two shapes. A 36-unit-wide line at ax = 48
      // + 0.08(y+300) is limited to y in −290..−170. At y = −230, the line's centre is at ax =
      // 53.6.
      c = mix(c, kWhite, inside(std::min(18 - std::fabs(ax - 48 - (y + 300) * 0.08f), 60 - std::fabs(y + 230)), px));
      // Restarts from l.base rather than c, so any band or flash in this region is dropped. The
      // region turns black past y = 560.
      if (y > 430 && ax > 38) c = mix(l.base, kBlack, inside(y - 560, px));
      if (y < -425) c = kBlack;
      break;
    case PaintScheme::kTwoTone:
      // A central stripe 30 units wide, with accent pinstripes 6 units wide centred at ax = 19.
      c = mix(c, l.second, inside(15 - ax, px));
      c = mix(c, l.accent, inside(3 - std::fabs(ax - 19), px));
      if (y > 430 && ax > 38) c = l.second;
      if (y < -425) c = l.second;
      break;
    case PaintScheme::kPinstripes:
      c = mix(c, l.accent, inside(2.2f - std::fabs(ax - 22), px));
      c = mix(c, l.accent, inside(20 - std::fabs(y - 590), px));
      if (y > 430 && ax > 38) c = mix(l.base, l.accent, inside(y - 585, px));
      if (y < -425) c = mix(l.base, l.accent, inside(-505 - y, px));
      break;
    case PaintScheme::kArrow:
      // A silver arrow head along the nose, silver wings.
      c = mix(c, l.second, inside((y - 180) * 0.11f - ax, px));
      c = mix(c, l.accent, inside(2.5f - std::fabs((y - 180) * 0.11f - ax), px));
      if (y > 430 && ax > 38) c = l.second;
      if (y < -425) c = l.second;
      break;
    case PaintScheme::kSwoosh:
      // Dark engine cover and tail, orange nose.
      c = mix(c, l.second, inside(-150 - y - ax * 0.5f, px));
      c = mix(c, l.accent, inside(3 - std::fabs(-150 - y - ax * 0.5f), px));
      if (y > 430 && ax > 38) c = l.second;
      break;
    case PaintScheme::kBands:
      // Black chevrons across the sidepods and nose.
      for (float at : {-80.0f, 40.0f, 380.0f}) c = mix(c, l.second, inside(12 - std::fabs(y - at + ax * 0.45f), px));
      if (y > 430 && ax > 38) c = l.second;
      // The tail goes fully to the second colour, with a 16-unit base-coloured stripe at y = −470.
      if (y < -425) c = mix(l.second, l.base, inside(8 - std::fabs(y + 470), px));
      break;
  }
  return c;
}

// Colour of the paint seen from the side at (y, z); the same on both sides.
Rgb sidePaint(const Livery& l, float y, float z, float px) {
  Rgb c = l.base;
  // The rear plate covers y < −420 above z = 88, and the front plate covers y > 425 below z = 90.
  // Each scheme chooses its own override for them.
  const bool rearPlate = y < -420 && z > 88;
  const bool frontPlate = y > 425 && z < 90;
  switch (l.scheme) {
    case PaintScheme::kFlashes:
      c = mix(c, kBlack, inside(46 - z, px));
      // A 16-unit-wide flash along z = 150 − 0.12(y+120). Multiplying the two soft steps limits it
      // to y between −330 and −40.
      c = mix(c, kWhite, inside(8 - std::fabs(z - 150 + (y + 120) * 0.12f), px) * inside(y + 330, px) *
                             inside(-40 - y, px));
      if (rearPlate) c = kBlack;
      if (frontPlate) c = mix(kBlack, l.base, inside(z - 50, px));
      break;
    case PaintScheme::kTwoTone:
      c = mix(c, l.second, inside(92 - z, px));
      c = mix(c, l.accent, inside(3 - std::fabs(z - 95), px));
      // Second colour below, base above. The split is at z = 200 on the rear plate and z = 55 on
      // the front plate.
      if (rearPlate || frontPlate) c = mix(l.second, l.base, inside(z - (rearPlate ? 200.0f : 55.0f), px));
      break;
    case PaintScheme::kPinstripes:
      c = mix(c, l.accent, inside(2.2f - std::fabs(z - 100 - y * 0.02f), px));
      c = mix(c, l.accent, inside(1.6f - std::fabs(z - 40), px));
      if (rearPlate) c = mix(l.base, l.accent, inside(4 - std::fabs(z - 200), px));
      break;
    case PaintScheme::kArrow:
      // Second colour lies under the line z = 66 + 0.06(y − 200), which rises toward the nose. The
      // accent line follows the same boundary.
      c = mix(c, l.second, inside(66 - z + (y - 200) * 0.06f, px));
      c = mix(c, l.accent, inside(2.5f - std::fabs(66 - z + (y - 200) * 0.06f), px));
      if (rearPlate || frontPlate) c = l.second;
      break;
    case PaintScheme::kSwoosh: {
      // edge is positive below the rising line z = 62 + 0.13(y + 320). The accent band is 8 units
      // wide and centred 8 units under that line, inside the second colour.
      const float edge = 62 + (y + 320) * 0.13f - z;
      c = mix(c, l.second, inside(edge, px));
      c = mix(c, l.accent, inside(4 - std::fabs(edge - 8), px));
      if (rearPlate || frontPlate) c = l.second;
      break;
    }
    case PaintScheme::kBands:
      c = mix(c, l.second, inside(10 - std::fabs(z - 72), px));
      c = mix(c, l.second, inside(44 - z, px));
      if (rearPlate) c = mix(l.second, l.base, inside(12 - std::fabs(z - 150), px));
      if (frontPlate) c = l.second;
      break;
  }
  return c;
}

// ink may be the kContrast sentinel, whose red channel is negative. letter() resolves it per
// pixel.
struct Lettering {
  TextPlacement text;
  Rgb ink;
};

// A number on a plate: the plate as a fat stroke of the same text behind.
void numberOnPlate(std::vector<Lettering>& out, const Livery& l, Vec2f centre, Vec2f dir, Vec2f up, float height) {
  // At weight 0.95 the strokes are thick enough to merge into a solid plate. The thin digits are
  // pushed after it, and letter() paints items in order, so they land on top.
  TextPlacement plate = centredText(l.number, centre, dir, up, height, 0.95f);
  out.push_back({plate, l.numberPlate});
  out.push_back({centredText(l.number, centre, dir, up, height, 0.2f), l.numberInk});
}

// Sponsor lettering takes whichever of black and white contrasts with the
// paint under it.
const Rgb kContrast{-1, -1, -1};
// Every item gets the sentinel, so sponsor lettering always resolves through contrastWith. Its ink
// comes from the paint under it and not from any livery field.
Rgb ink(const Livery&) { return kContrast; }

Rgb contrastWith(const Rgb& c) {
  // Weighted luminance chooses the ink. Yellow (0.97, 0.8, 0.1) gives 0.774, so the ink is black.
  // Red (0.78, 0.07, 0.09) gives 0.285, so the ink is white.
  const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return lum > 0.55f ? kBlack : kWhite;
}

std::vector<Lettering> topLettering(const Livery& l) {
  std::vector<Lettering> out;
  // The frame is plan (x, y). Reading along +y with up = −x makes text run nose-ward and stand
  // toward picture row 0, which the layout maps to −x.
  const Vec2f along{0, 1}, leftUp{-1, 0};
  numberOnPlate(out, l, {0, kNoseNumberY}, along, leftUp, 26);
  // Sponsor across the rear wing, read from behind.
  out.push_back({centredText(l.sponsor, {0, -472}, {1, 0}, {0, 1}, 30, 0.2f, 0.15f), ink(l)});
  // Sponsor on each sidepod top and the small one along the airbox.
  for (float side : {-1.0f, 1.0f})
    out.push_back({centredText(l.sponsor, {side * 112, -10}, along, leftUp, 24, 0.18f, 0.15f), ink(l)});
  out.push_back({centredText(l.sponsor2, {0, -215}, along, leftUp, 16, 0.2f), ink(l)});
  for (float side : {-1.0f, 1.0f})
    out.push_back({centredText(l.sponsor2, {side * 135, 535}, {1, 0}, {0, 1}, 15, 0.2f), ink(l)});
  return out;
}

// Side lettering in a frame whose first axis runs toward the picture's right:
// +y on the right side, −y on the left.
std::vector<Lettering> sideLettering(const Livery& l, float sign) {
  std::vector<Lettering> out;
  const Vec2f dir{1, 0}, up{0, 1};
  // sign flips y for the left view. That view's picture x runs from the nose backward, so the
  // frame's first axis still grows toward the picture's right, and paintLivery passes −y to match.
  auto at = [&](float y, float z) { return Vec2f{sign * y, z}; };
  out.push_back({centredText(l.sponsor, at(-45, 86), dir, up, 30, 0.19f, 0.15f), ink(l)});
  // The number sits 20 units ahead of the top view's number. Its height comes from the per-kind
  // table, indexed by bodyKind.
  numberOnPlate(out, l, at(kNoseNumberY + 20, kNoseNumberZ[l.bodyKind]), dir, up, 22);
  out.push_back({centredText(l.sponsor2, at(-210, 178), dir, up, 17, 0.2f), ink(l)});
  out.push_back({centredText(l.sponsor2, at(-485, 185), dir, up, 17, 0.2f), ink(l)});
  out.push_back({centredText(l.number, at(-485, 140), dir, up, 34, 0.2f), ink(l)});
  out.push_back({centredText(l.sponsor2, at(520, 38), dir, up, 13, 0.2f), ink(l)});
  return out;
}

// Writes only the three colour channels, clamped and rounded. For example, 0.5 becomes 128.
void put(Picture& p, int x, int y, const Rgb& c) {
  std::uint8_t* px = p.at(x, y);
  px[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
  px[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
  px[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The paint colour is kept before any lettering. Contrast ink is then chosen against the bodywork,
// not against a plate or text already laid over it.
Rgb letter(Rgb c, const std::vector<Lettering>& items, Vec2f p, float blur) {
  const Rgb paint = c;
  for (const Lettering& item : items) {
    const float cover = textCoverage(item.text, p, blur);
    if (cover > 0) c = mix(c, item.ink.r < 0 ? contrastWith(paint) : item.ink, cover);
  }
  return c;
}

}  // namespace

// Built on first call and returned by reference, so every caller shares one table.
const std::array<Livery, kLiveryCount>& liveries() {
  static const std::array<Livery, kLiveryCount> all = {{
      {"f", 0, "livery_f.jpg", "helmet_f.jpg", "shadow.ase", PaintScheme::kFlashes, {0.78f, 0.07f, 0.09f},
       kBlack, kWhite, kBlack, kWhite, "1", "VOLTARA", "MERIDEX", HelmetScheme::kCrownStripe,
       {0.8f, 0.08f, 0.1f}, kWhite, {0.98f, 0.8f, 0.1f}},
      {"b", 1, "livery_b.jpg", "helmet_b.jpg", "shadow2.ase", PaintScheme::kTwoTone, {0.93f, 0.93f, 0.94f},
       {0.12f, 0.23f, 0.55f}, {0.85f, 0.1f, 0.12f}, kBlack, kWhite, "9", "KESTRANE", "QUORIL",
       HelmetScheme::kSideSwoosh, kWhite, {0.12f, 0.23f, 0.55f}, {0.85f, 0.1f, 0.12f}},
      {"green", 2, "livery_green.jpg", "helmet_green.jpg", "shadow3.ase", PaintScheme::kPinstripes,
       {0.04f, 0.36f, 0.22f}, {0.03f, 0.22f, 0.13f}, {0.85f, 0.66f, 0.12f}, kBlack, {0.85f, 0.66f, 0.12f}, "16",
       "ARBOREX", "TALVEN", HelmetScheme::kHalo, {0.04f, 0.36f, 0.22f}, {0.85f, 0.66f, 0.12f}, kWhite},
      {"blue", 1, "livery_blue.jpg", "helmet_blue.jpg", "shadow2.ase", PaintScheme::kArrow,
       {0.1f, 0.28f, 0.75f}, {0.74f, 0.76f, 0.8f}, kWhite, kBlack, kWhite, "5", "ZEPHIRA", "OSKANO",
       HelmetScheme::kChevron, {0.1f, 0.28f, 0.75f}, {0.74f, 0.76f, 0.8f}, kWhite},
      {"orange", 0, "livery_orange.jpg", "helmet_orange.jpg", "shadow.ase", PaintScheme::kSwoosh,
       {0.96f, 0.46f, 0.08f}, {0.08f, 0.1f, 0.22f}, kWhite, kBlack, kWhite, "22", "PYRONE", "DELVARA",
       HelmetScheme::kSplit, {0.96f, 0.46f, 0.08f}, {0.08f, 0.1f, 0.22f}, kWhite},
      {"yellow", 2, "livery_yellow.jpg", "helmet_yellow.jpg", "shadow3.ase", PaintScheme::kBands,
       {0.97f, 0.8f, 0.1f}, kBlack, {0.85f, 0.1f, 0.1f}, kBlack, kWhite, "11", "SOLBRAK", "VIRENTO",
       HelmetScheme::kChequer, {0.97f, 0.8f, 0.1f}, kBlack, {0.85f, 0.1f, 0.1f}},
  }};
  return all;
}

Picture paintLivery(const Livery& l) {
  // Three channels with no alpha. The swatch column is filled after the views.
  Picture p(kLiverySize, kLiverySize, 3);
  const float span = kLiveryMaxY - kLiveryMinY;
  // 1200/448 ≈ 2.68 model units per pixel. It also serves as the soft-edge width for paint and
  // lettering.
  const float alongPx = span / kLiveryViewWidth;  // model units per pixel along the car
  const std::vector<Lettering> top = topLettering(l);
  const std::vector<Lettering> right = sideLettering(l, 1.0f);
  const std::vector<Lettering> left = sideLettering(l, -1.0f);
  for (int py = 0; py < kLiverySize; ++py) {
    for (int px = 0; px < kLiveryViewWidth; ++px) {
      const float fx = static_cast<float>(px) + 0.5f;
      const float fy = static_cast<float>(py) + 0.5f;
      // Rows 0..223 map to x from −224 to +224. Row 0's centre gives x ≈ −223.
      if (py < kTopRows) {
        const float y = kLiveryMinY + fx * alongPx;
        const float x = fy / kTopRows * 2 * kLiveryHalfX - kLiveryHalfX;
        put(p, px, py, letter(topPaint(l, x, y, alongPx), top, {x, y}, alongPx));
      } else {
        // Rows 224..367 hold the right view and rows 368..511 the left.
        const bool isRight = py < kTopRows + kSideRows;
        const float row = fy - static_cast<float>(isRight ? kTopRows : kTopRows + kSideRows);
        // Each band goes from z = 290 at its top row down to 0 at its bottom.
        const float z = kSideTopZ - row / kSideRows * kSideTopZ;
        // The left view mirrors y so the nose is on the left. Both sides share sidePaint, but the
        // lettering frame gets −y.
        const float y = isRight ? kLiveryMinY + fx * alongPx : kLiveryMaxY - fx * alongPx;
        const Rgb c = sidePaint(l, y, z, alongPx);
        put(p, px, py, letter(c, isRight ? right : left, {isRight ? y : -y, z}, alongPx));
      }
    }
  }
  // The order follows the Swatch enum. Each 64-row square's centre is where swatchUv samples.
  const Rgb swatches[8] = {l.base, l.second, l.accent, kCarbon, kInterior, kIntake, kLight, kMirror};
  for (int s = 0; s < 8; ++s)
    for (int py = s * 64; py < (s + 1) * 64; ++py)
      for (int px = kLiveryViewWidth; px < kLiverySize; ++px) put(p, px, py, swatches[s]);
  return p;
}

// u sweeps the full azimuth, and v goes from kHelmetLowestElevation at v = 0 up to the crown at v
// = 1. Azimuth 0 gives −y, and azimuth π gives +y, where the visor is centred.
HelmetPoint helmetPointAt(float u, float v) {
  const float azimuth = 2 * kPi * u;
  const float elevationDeg = kHelmetLowestElevation + (90.0f - kHelmetLowestElevation) * v;
  const float e = elevationDeg * kPi / 180.0f;
  HelmetPoint h;
  h.x = std::cos(e) * std::sin(azimuth);
  h.y = -std::cos(e) * std::cos(azimuth);
  h.z = std::sin(e);
  // The visor spans 115 degrees across the face, from 6 below to 22 above
  // the helmet's middle, with rounded corners.
  const float across = std::fabs(azimuth - kPi) / (kPi * 115.0f / 360.0f);
  // upDown is 0 at 8° and ±1 at −6° and 22°. The fourth powers make a superellipse, giving the
  // visor its rounded corners.
  const float upDown = (elevationDeg - 8.0f) / 14.0f;
  h.visor = std::pow(across, 4.0f) + std::pow(std::fabs(upDown), 4.0f) < 1.0f;
  // The lowest 6 degrees of elevation form the helmet's edge and are painted black.
  h.edge = elevationDeg < kHelmetLowestElevation + 6.0f;
  return h;
}

Picture paintHelmet(const Livery& l) {
  const int size = 256;
  Picture p(size, size, 3);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float u = (static_cast<float>(px) + 0.5f) / size;
      // v is flipped so that picture row 0 is the crown, matching v = 1.
      const float v = 1.0f - (static_cast<float>(py) + 0.5f) / size;
      const HelmetPoint h = helmetPointAt(u, v);
      // Softness in unit-sphere coordinates, since every helmet boundary is measured on h.x, h.y
      // and h.z.
      const float soft = 0.03f;
      Rgb c = l.helmetBase;
      switch (l.helmetScheme) {
        case HelmetScheme::kCrownStripe:
          c = mix(c, l.helmetSecond, inside(0.16f - std::fabs(h.x), soft) * inside(h.z - 0.1f, soft));
          c = mix(c, l.helmetThird, inside(0.05f - std::fabs(std::fabs(h.x) - 0.2f), soft) * inside(h.z - 0.1f, soft));
          c = mix(c, l.helmetThird, inside(-0.25f - h.z, soft));
          break;
        case HelmetScheme::kSideSwoosh: {
          const float s = h.z - 0.35f * h.y + 0.05f;
          c = mix(c, l.helmetSecond, inside(0.16f - std::fabs(s), soft));
          c = mix(c, l.helmetThird, inside(h.z - 0.88f, soft));
          break;
        }
        case HelmetScheme::kHalo:
          c = mix(c, l.helmetSecond, inside(0.06f - std::fabs(h.z - 0.62f), soft));
          c = mix(c, l.helmetSecond, inside(0.04f - std::fabs(h.z + 0.05f), soft));
          c = mix(c, l.helmetThird, inside(0.18f - std::sqrt(h.x * h.x + (h.y + 0.2f) * (h.y + 0.2f)), soft) *
                                        inside(h.z - 0.5f, soft));
          break;
        case HelmetScheme::kChevron:
          c = mix(c, l.helmetSecond, inside(h.y + std::fabs(h.x) * 1.1f - 0.55f, soft));
          c = mix(c, l.helmetThird, inside(0.05f - std::fabs(h.y + std::fabs(h.x) * 1.1f - 0.55f), soft));
          break;
        case HelmetScheme::kSplit:
          c = mix(c, l.helmetSecond, inside(h.z - 0.45f, soft));
          c = mix(c, l.helmetThird, inside(0.04f - std::fabs(h.z - 0.45f), soft));
          break;
        case HelmetScheme::kChequer: {
          const float band = inside(0.5f - std::fabs(h.z - 0.15f) * 4.0f, soft);
          const float a = std::atan2(h.x, h.y) * 12.0f / kPi;
          const float b = h.z * 12.0f;
          // A chequer from the parity of floor(a) + floor(b). A negative odd sum gives a remainder
          // of −1, which also counts as light, so the squares still alternate.
          const bool dark = (static_cast<int>(std::floor(a)) + static_cast<int>(std::floor(b))) % 2 == 0;
          if (dark) c = mix(c, l.helmetSecond, band);
          c = mix(c, l.helmetThird, inside(h.z - 0.9f, soft));
          break;
        }
      }
      if (h.visor) {
        // Smoked visor, lighter towards its top edge, with a dark rim.
        const float e = h.z;
        // The visor replaces the scheme's paint entirely. It is dark up to z = 0.05 and lightest
        // from z = 0.45.
        c = mix(Rgb{0.08f, 0.1f, 0.16f}, Rgb{0.25f, 0.3f, 0.42f}, std::clamp((e - 0.05f) * 2.5f, 0.0f, 1.0f));
      }
      if (h.edge) c = kBlack;
      put(p, px, py, c);
    }
  }
  // A dark outline round the visor.
  Picture out = p;
  for (int py = 1; py < size - 1; ++py)
    for (int px = 1; px < size - 1; ++px) {
      const float u = (static_cast<float>(px) + 0.5f) / size;
      const float v = 1.0f - (static_cast<float>(py) + 0.5f) / size;
      const bool here = helmetPointAt(u, v).visor;
      // Neighbours are probed two texels away in u and v. Pixels within that distance on either
      // side of the visor edge turn black, giving a rim several texels wide.
      const float d = 2.0f / size;
      const bool boundary = helmetPointAt(u + d, v).visor != here || helmetPointAt(u - d, v).visor != here ||
                            helmetPointAt(u, v + d).visor != here || helmetPointAt(u, v - d).visor != here;
      if (boundary) put(out, px, py, kBlack);
    }
  return out;
}

}  // namespace contentgen
