// Where things are on a car, in model units (+X right, +Y forward, +Z up,
// ground at z = 0; one unit is about 4.4 mm): the wheel hubs the renderer
// places the wheels at, the helmet position, and the layout of a livery
// texture (which part of the picture a point of the body samples). The body
// meshes, the livery painter and the tests all read it from here.
#pragma once

#include <array>

#include "content/content_constants.h"
#include "kit/content_kit.h"

namespace contentgen {

// Wheel hubs as the renderer places them: right front, left front, right
// rear, left rear. Family A (body kinds 0 and 2) and family B (kind 1).
using WheelSet = std::array<Vec3f, 4>;
constexpr WheelSet wheelSetFrom(const float (&h)[4][3]) {
  return {{{h[0][0], h[0][1], h[0][2]}, {h[1][0], h[1][1], h[1][2]}, {h[2][0], h[2][1], h[2][2]},
           {h[3][0], h[3][1], h[3][2]}}};
}
constexpr WheelSet kWheelsA = wheelSetFrom(content::kWheelHubsA);
constexpr WheelSet kWheelsB = wheelSetFrom(content::kWheelHubsB);

constexpr int kBodyKinds = 3;
inline const WheelSet& wheelsOfKind(int kind) { return kind == 1 ? kWheelsB : kWheelsA; }

// Tyre: outer radius and half width, shared by the tyre mesh and the bodies
// (which keep clear of it). The radius matches the hub heights above.
constexpr float kTyreRadius = 72.5f;
constexpr float kTyreHalfWidth = 36.0f;

// Helmet: the shell is a sphere of this radius whose centre is this far
// above the mesh origin.
constexpr float kHelmetRadius = 33.0f;
constexpr float kHelmetCentreHeight = 30.0f;

// The livery picture (kLiverySize square, top row first) holds three views
// of the car and a column of plain swatches:
//   top view    x pixels [0, 448) ↔ y in [kLiveryMinY, kLiveryMaxY] (nose to the right),
//               rows [0, 224) ↔ x from −224 (top) to +224 (left side of the car up);
//   right side  rows [224, 368) ↔ z from 290 (top) to 0, y as the top view;
//   left side   rows [368, 512) ↔ z from 290 to 0, y mirrored (nose to the left),
//               so that writing reads the right way round on both sides;
//   swatches    x pixels [448, 512), eight squares of 64 rows, one flat colour each.
constexpr int kLiverySize = 512;
constexpr int kLiveryViewWidth = 448;
constexpr float kLiveryMinY = -560.0f;
constexpr float kLiveryMaxY = 640.0f;
constexpr float kLiveryHalfX = 224.0f;
constexpr int kTopRows = 224;
constexpr int kSideRows = 144;
constexpr float kSideTopZ = 290.0f;

enum class LiveryView { kTop, kRight, kLeft };
enum Swatch : int { kSwatchBase, kSwatchSecond, kSwatchAccent, kSwatchCarbon, kSwatchInterior, kSwatchIntake,
                    kSwatchLight, kSwatchMirror };

// Pixel position (x right, y down, may be fractional) of a model point in one
// of the views.
inline Vec2f liveryPixel(LiveryView view, const Vec3f& p) {
  const float along = (p[1] - kLiveryMinY) / (kLiveryMaxY - kLiveryMinY) * kLiveryViewWidth;
  switch (view) {
    case LiveryView::kTop:
      return {along, (p[0] + kLiveryHalfX) / (2 * kLiveryHalfX) * kTopRows};
    case LiveryView::kRight:
      return {along, kTopRows + (kSideTopZ - p[2]) / kSideTopZ * kSideRows};
    case LiveryView::kLeft:
    default:
      return {kLiveryViewWidth - along, kTopRows + kSideRows + (kSideTopZ - p[2]) / kSideTopZ * kSideRows};
  }
}

// Texture coordinates of a pixel position: v = 0 is the picture's bottom row.
inline Vec2f liveryUv(const Vec2f& pixel) {
  return {pixel[0] / kLiverySize, 1.0f - pixel[1] / kLiverySize};
}

inline Vec2f swatchUv(int swatch) {
  return liveryUv({kLiveryViewWidth + 32.0f, 64.0f * static_cast<float>(swatch) + 32.0f});
}

// Second texture set of bodies and shells: the model's plan position in
// units the body pass's texture matrix turns into light-map coordinates.
// That matrix rotates (s, t) by the car's orientation, scales by 0.003 and
// adds the light-map coordinate of the car's centre; a model unit is 0.0011
// world units and the light map spans kLightMapHeight world units across v
// (its width differs a little; one scale keeps the rotation undistorted).
// So "illum.jpg" is sampled over the car's own footprint on the ground.
constexpr float kIlluminationScale = 0.0011f / (0.003f * content::kLightMapHeight);
inline Vec2f illuminationUv(const Vec3f& p) { return {p[0] * kIlluminationScale, p[1] * kIlluminationScale}; }

}  // namespace contentgen
