// Tyre, rim, helmet and shadow meshes; see car_parts.h. Texture layouts:
//   "tr.jpg"    rows from the top: tread (v 1 to 0.5, across the tread),
//               sidewall (v 0.5 to 0.125, shoulder to bead), metal dish and
//               barrel (v below 0.125); u runs round the wheel.
//   "wheel.tga" the rim seen face on, centred.
//   helmets     u round the helmet from the back (visor at u = 0.5), v from
//               the bottom edge (0) to the crown (1).
#include "car_parts.h"

#include <cmath>

#include "car_layout.h"

namespace contentgen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kWheelSegments = 40;

struct ProfilePoint {
  float x, r, v;  // axial position, radius, texture v
};

// Turns a profile about the X axis; u runs round `uRepeats` times.
void lathe(MeshBuilder& out, const std::vector<ProfilePoint>& profile, float uRepeats) {
  for (int i = 0; i < kWheelSegments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / kWheelSegments;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / kWheelSegments;
    const float u0 = uRepeats * static_cast<float>(i) / kWheelSegments;
    const float u1 = uRepeats * static_cast<float>(i + 1) / kWheelSegments;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
      const ProfilePoint& p = profile[k];
      const ProfilePoint& q = profile[k + 1];
      auto corner = [](const ProfilePoint& pp, float a, float u) {
        MeshCorner c;
        c.position = {pp.x, pp.r * std::cos(a), pp.r * std::sin(a)};
        c.uv0 = {u, pp.v};
        c.uv1 = c.uv0;
        return c;
      };
      const MeshCorner c00 = corner(p, a0, u0), c01 = corner(p, a1, u1);
      const MeshCorner c10 = corner(q, a0, u0), c11 = corner(q, a1, u1);
      // Faces away from the profile's left: outward for a profile running
      // along +X on the tread or outward on the −X sidewall.
      out.triangle(c00, c11, c10, 0);
      out.triangle(c00, c01, c11, 0);
    }
  }
}

// A flat ring or disc facing along ±X, texture mapped face on.
void faceRing(MeshBuilder& out, float x, float inner, float outer, bool facingMinusX,
              const std::function<Vec2f(float y, float z)>& uv) {
  for (int i = 0; i < kWheelSegments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / kWheelSegments;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / kWheelSegments;
    auto corner = [&](float r, float a) {
      MeshCorner c;
      c.position = {x, r * std::cos(a), r * std::sin(a)};
      c.uv0 = uv(c.position[1], c.position[2]);
      c.uv1 = c.uv0;
      return c;
    };
    const MeshCorner o0 = corner(outer, a0), o1 = corner(outer, a1);
    const MeshCorner i0 = corner(inner, a0), i1 = corner(inner, a1);
    if (facingMinusX) {
      out.triangle(o0, o1, i1, 0);
      if (inner > 0) out.triangle(o0, i1, i0, 0);
    } else {
      out.triangle(o0, i1, o1, 0);
      if (inner > 0) out.triangle(o0, i0, i1, 0);
    }
  }
}

}  // namespace

MeshBuilder buildTyre() {
  const float R = kTyreRadius;
  const float W = kTyreHalfWidth;
  const float bead = 46.0f;
  MeshBuilder tyre;
  // Outer sidewall (−X), tread, inner sidewall (+X), then the barrel inside.
  const float side0 = 0.5f, side1 = 0.125f;
  auto sideV = [&](float r) { return side1 + (side0 - side1) * (r - bead) / (R - bead); };
  std::vector<ProfilePoint> outerWall = {{-W + 6, bead, sideV(bead)},     {-W + 2, 53, sideV(53)},
                                         {-W, 61, sideV(61)},             {-W + 0.5f, 67, sideV(67)},
                                         {-W + 2.5f, R - 1.5f, sideV(R - 1.5f)}, {-W + 6, R, sideV(R)}};
  std::vector<ProfilePoint> tread;
  for (int k = 0; k <= 6; ++k) {
    const float x = -W + 6 + (2 * W - 12) * static_cast<float>(k) / 6;
    tread.push_back({x, R, 1.0f - 0.5f * static_cast<float>(k) / 6});
  }
  std::vector<ProfilePoint> innerWall;
  for (auto it = outerWall.rbegin(); it != outerWall.rend(); ++it) innerWall.push_back({-it->x, it->r, it->v});
  lathe(tyre, outerWall, 2.0f);
  lathe(tyre, tread, 6.0f);
  lathe(tyre, innerWall, 2.0f);
  // Barrel: the inside of the rim, seen through the spokes, and the dish
  // with the brake behind them (both faces).
  const std::vector<ProfilePoint> barrel = {{W - 6, bead - 1, 0.1f}, {-W + 7, bead - 1, 0.02f}};
  MeshBuilder inside;
  lathe(inside, barrel, 4.0f);  // runs along −X, so it faces the axis
  tyre.append(inside);
  auto dishUv = [](float y, float z) {
    const float r = std::sqrt(y * y + z * z) / kTyreRadius;
    const float a = std::atan2(z, y) / (2 * kPi) + 0.5f;
    return Vec2f{a * 4.0f, 0.1f * (1.0f - r)};
  };
  faceRing(tyre, -8.0f, 0.0f, bead - 1, true, dishUv);
  faceRing(tyre, -8.5f, 0.0f, bead - 1, false, dishUv);
  tyre.smoothNormals(50.0f);
  return tyre;
}

MeshBuilder buildRim() {
  MeshBuilder rim;
  const float outer = 47.0f;
  auto uv = [&](float y, float z) { return Vec2f{0.5f - 0.5f * y / outer, 0.5f + 0.5f * z / outer}; };
  // Lip flat on the face, then the spokes dished inward to the hub.
  const std::vector<std::pair<float, float>> rings = {{outer, -kTyreHalfWidth + 5.5f}, {40.0f, -kTyreHalfWidth + 6},
                                                       {26.0f, -kTyreHalfWidth + 10}, {10.0f, -kTyreHalfWidth + 13},
                                                       {5.0f, -kTyreHalfWidth + 10}, {0.0f, -kTyreHalfWidth + 9}};
  for (int i = 0; i < kWheelSegments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / kWheelSegments;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / kWheelSegments;
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
      auto corner = [&](float r, float x, float a) {
        MeshCorner c;
        c.position = {x, r * std::cos(a), r * std::sin(a)};
        c.uv0 = uv(c.position[1], c.position[2]);
        c.uv1 = c.uv0;
        return c;
      };
      const MeshCorner p0 = corner(rings[k].first, rings[k].second, a0);
      const MeshCorner p1 = corner(rings[k].first, rings[k].second, a1);
      const MeshCorner q0 = corner(rings[k + 1].first, rings[k + 1].second, a0);
      const MeshCorner q1 = corner(rings[k + 1].first, rings[k + 1].second, a1);
      // Faces toward −X (the outside of a left wheel).
      rim.triangle(p0, p1, q1, 0);
      rim.triangle(p0, q1, q0, 0);
    }
  }
  if (!rim.triangles().empty() && rim.triangles().front().faceNormal()[0] > 0) rim.flip();
  rim.smoothNormals(60.0f);
  return rim;
}

MeshBuilder buildHelmet() {
  const int around = 32;
  const int up = 14;
  const float bottom = kHelmetLowestElevation;
  MeshBuilder helmet;
  auto corner = [&](int i, int k) {
    const float u = static_cast<float>(i) / around;
    const float v = static_cast<float>(k) / up;
    const float azimuth = 2 * kPi * u;  // 0 at the back, π at the front
    const float elevation = (bottom + (90.0f - bottom) * v) * kPi / 180.0f;
    const float r = kHelmetRadius;
    MeshCorner c;
    // Slightly longer than wide, a little flattened at the back.
    c.position = {r * 0.94f * std::cos(elevation) * std::sin(azimuth),
                  -r * 1.08f * std::cos(elevation) * std::cos(azimuth),
                  kHelmetCentreHeight + r * std::sin(elevation)};
    c.uv0 = {u, v};
    c.uv1 = c.uv0;
    return c;
  };
  for (int i = 0; i < around; ++i) {
    for (int k = 0; k < up; ++k) {
      const MeshCorner a = corner(i, k), b = corner(i + 1, k), c = corner(i + 1, k + 1), d = corner(i, k + 1);
      helmet.triangle(a, b, c, 0);
      helmet.triangle(a, c, d, 0);
    }
  }
  helmet.orientOutward();
  // Close the lower edge with a dark disc (v = 0 row of the paint).
  MeshBuilder base;
  Polyline rim;
  for (int i = 0; i < around; ++i) rim.push_back(corner(i, 0).position);
  base.polygon(rim, {0, 0, -1}, 0);
  for (MeshTriangle& t : base.triangles())
    for (MeshCorner& c : t.corners) c.uv0 = c.uv1 = {0.5f, 0.01f};
  helmet.smoothNormals(70.0f);
  helmet.append(base);
  return helmet;
}

MeshBuilder buildShadow(int kind) {
  const float s = kShadowUnitsPerModelUnit;
  const float x0 = -kShadowHalfWidth * s, x1 = kShadowHalfWidth * s;
  const float y0 = kShadowMinY * s, y1 = kShadowMaxY * s;
  const float u0 = static_cast<float>(kind * kShadowSlotWidth) / kShadowWidth;
  const float u1 = static_cast<float>((kind + 1) * kShadowSlotWidth) / kShadowWidth;
  auto corner = [&](float x, float y, float u, float v) {
    MeshCorner c;
    c.position = {x, y, 0.0f};
    c.uv0 = {u, v};
    return c;
  };
  MeshBuilder shadow;
  const MeshCorner a = corner(x0, y0, u0, 0), b = corner(x1, y0, u1, 0), c = corner(x1, y1, u1, 1),
                   d = corner(x0, y1, u0, 1);
  shadow.triangle(a, b, c, 0);
  shadow.triangle(a, c, d, 0);
  return shadow;
}

}  // namespace contentgen
