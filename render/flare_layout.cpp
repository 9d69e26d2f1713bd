// Lens-flare geometry; see flare_layout.h.
#include "render/flare_layout.h"

#include <cmath>

#include "maths/interpolation.h"

namespace render {

const FlareElementEntry kFlareElements[kFlareElementCount] = {
    {-0.08f, 0.1f, 1}, {0.21f, 0.12f, 1}, {0.32f, 0.15f, 1}, {0.7f, 0.1f, 1},   {0.85f, 0.2f, 1},
    {0.89f, 0.12f, 1}, {1.21f, 0.05f, 1}, {1.39f, 0.2f, 1},  {1.44f, 0.14f, 1}, {1.8f, 0.3f, 1},
    {-0.3f, 0.15f, 1}, {0.6f, 0.2f, 1},   {0.4f, 0.24f, 1},  {0.75f, 0.1f, 1},  {0.8f, 0.2f, 1},
    {0.49f, 0.12f, 1}, {1.11f, 0.05f, 1}, {1.9f, 0.2f, 1},   {0.44f, 0.4f, 1},  {0.83f, 1.3f, 1},
    {-0.13f, 0.5f, 0}, {0.16f, 0.2f, 0},  {0.55f, 0.4f, 0},
};

namespace {

const maths::Vec3 kCentre(kOverlayWidth / 2, kOverlayHeight / 2, 0);

// A sun off the screen: its flare is full up to kFadeStart overlay units from
// the screen's centre and gone kFadeLength units farther out.
constexpr float kFadeStart = 300;
constexpr float kFadeLength = 350;

// A sun exactly on the centre (or the origin) has no direction to it; the
// flare then lies along +X instead of turning into NaN coordinates.
maths::Vec3 directionOr(const maths::Vec3& v, const maths::Vec3& fallback) {
  const float len = maths::length(v);
  return len > 0 ? maths::divide(v, len) : fallback;
}

struct RingEntry {
  float position, scale, r, g, b, alpha;
  bool turned;  // the ring image turned by 180 degrees
};
const RingEntry kRings[kFlareRingCount] = {
    {-0.1f, 1.2f, 1, 0.7f, 0.5f, 0.2f, false},
    {0.5f, 0.8f, 1, 0.3f, 0.3f, 0.7f, false},
    {1.7f, 1.8f, 0.4f, 0.3f, 0.9f, 0.15f, true},
};

}  // namespace

FlareLayout flareLayout(float sx, float sy, float alpha, float elementHalfSize, const gfx::OverlaySpace& space) {
  // Worked out in the centred 800 × 600 layout, placed back into the space.
  const maths::Vec3 origin(space.layoutLeft(), space.layoutBottom(), 0);
  const maths::Vec3 sun(sx - origin.x, sy - origin.y, 0);
  const maths::Vec3 toCentre = maths::subtract(kCentre, sun);
  const maths::Vec3 towardCentre = directionOr(toCentre, {1, 0, 0});
  const float ca = maths::dot(maths::normalize(kCentre), directionOr(sun, {1, 0, 0}));
  maths::Vec3 axis = maths::negate(towardCentre);

  FlareLayout layout;

  // Rings: a 400 × 400 square (before scaling) aligned with the flare line.
  const maths::Vec3 u = maths::scale(towardCentre, 200);
  const maths::Vec3 w = maths::scale(maths::cross(towardCentre, {0, 0, 1}), 200);
  const std::array<maths::Vec3, 4> corners = {
      maths::subtract(maths::negate(w), u), maths::subtract(w, u), maths::add(maths::negate(w), u), maths::add(w, u)};
  for (int i = 0; i < kFlareRingCount; ++i) {
    const RingEntry& entry = kRings[i];
    FlareRing& ring = layout.rings[i];
    ring.point = maths::add(origin, maths::add(sun, maths::scale(toCentre, entry.position)));
    ring.scale = entry.scale;
    for (int k = 0; k < 4; ++k) {
      ring.corners[k] = entry.turned ? maths::Vec3(-corners[k].x, -corners[k].y, corners[k].z) : corners[k];
    }
    ring.colour[0] = entry.r;
    ring.colour[1] = entry.g;
    ring.colour[2] = entry.b;
    ring.colour[3] = entry.alpha * alpha;
  }

  // Elements: the axis twists a little further for each element, so the
  // small offsets beside the line curl as the sun moves.
  for (int i = 0; i < kFlareElementCount; ++i) {
    const FlareElementEntry& entry = kFlareElements[i];
    maths::rotateAboutAxis(axis, {0, 0, 1}, ca * kElementAxisTwist * entry.position);
    FlareElement& element = layout.elements[i];
    element.point = maths::add(origin, maths::add(maths::add(sun, maths::scale(toCentre, entry.position)),
                                                maths::scale(axis, 2 * (2 - entry.position))));
    element.halfSize = elementHalfSize * entry.size;
    element.turnDegrees = kElementTurn * ca;
    element.image = entry.image;
    element.colour[0] = 0.3f + i / 30.0f;
    element.colour[1] = 0.2f;
    element.colour[2] = 1 - i / 10.0f;
    element.colour[3] = 0.29f * alpha;
  }
  return layout;
}

bool sunPointOnScreen(float sx, float sy, const gfx::OverlaySpace& space) {
  return sx >= 0 && sx <= space.width && sy >= 0 && sy <= space.height;
}

float flareAlpha(float sx, float sy, float fade, const gfx::OverlaySpace& space) {
  if (sunPointOnScreen(sx, sy, space)) return fade;
  const float d = maths::length({sx - space.width / 2, sy - space.height / 2, 0});
  const float alpha = 1 - (d - kFadeStart) / kFadeLength;
  return alpha < 0 ? 0 : alpha;
}

float glowTurnDegrees(float sx, float sy, const gfx::OverlaySpace& space) {
  const maths::Vec3 sun(sx - space.layoutLeft(), sy - space.layoutBottom(), 0);
  // Toward the layout's bottom left corner from its centre.
  const maths::Vec3 towardCorner(-kCentre.x, -kCentre.y, 0);
  const float g = maths::dot(maths::normalize(towardCorner), directionOr(sun, {1, 0, 0}));
  return kGlowTurn * g;
}

float stepFade(float fade, bool visible, float inRate, float outRate, float dt) {
  if (visible) {
    if (fade < 1) {
      fade += inRate * dt;
      if (fade > 1) fade = 1;
    }
  } else if (fade > 0) {
    fade -= outRate * dt;
    if (fade < 0) fade = 0;
  }
  return fade;
}

}  // namespace render
