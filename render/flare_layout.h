// The lens flare's geometry in the overlay space (overlay_space.h), worked out from
// the sun's projected point alone: where the three rings and the 23 small
// elements sit along the line from the sun through the picture's centre, how
// big, how turned and how coloured they are, plus the glow's turn and the
// fade step of the sun. No OpenGL; SunFlare::draw turns the layout into
// quads.
#pragma once

#include <array>

#include "maths/vec3.h"
#include "gfx/overlay_space.h"

namespace render {

constexpr float kOverlayWidth = gfx::kLayoutWidth;
constexpr float kOverlayHeight = gfx::kLayoutHeight;

// The turning factors of the flare, in degrees: the glow turns by
// kGlowTurn × g, with g the cosine between the sun's point in the 800 × 600
// layout and the direction (−400, −300); the element axis twists by
// kElementAxisTwist × ca × P per element and every element turns by
// kElementTurn × ca, with ca the cosine between the sun's layout point and
// the layout's centre (400, 300). In a grown overlay space the layout is the
// centred 800 × 600 part, so the flare through the centre looks the same on
// every screen.
constexpr float kGlowTurn = 40;
constexpr float kElementAxisTwist = 8;
constexpr float kElementTurn = 30;

constexpr int kFlareRingCount = 3;
constexpr int kFlareElementCount = 23;

// One small element of the flare: position along the sun-to-centre line
// (0 at the sun, 1 at the centre), size relative to the element half size,
// and which flare image it shows (0 or 1).
struct FlareElementEntry {
  float position;
  float size;
  int image;
};
extern const FlareElementEntry kFlareElements[kFlareElementCount];

struct FlareRing {
  maths::Vec3 point;                  // overlay units
  float scale;                       // uniform scale of the corners
  std::array<maths::Vec3, 4> corners; // texture (0,0), (1,0), (0,1), (1,1), strip order
  float colour[4];                   // RGBA
};

struct FlareElement {
  maths::Vec3 point;       // overlay units
  float halfSize;         // before the 1.5 × scale
  float turnDegrees;      // about +Z
  int image;              // flare image 0 or 1
  float colour[4];        // RGBA; blue may be negative (GL clamps it)
};

struct FlareLayout {
  std::array<FlareRing, kFlareRingCount> rings;
  std::array<FlareElement, kFlareElementCount> elements;
};

// The flare for a sun at point (sx, sy) of the overlay space `space`, seen
// with alpha `alpha`. elementHalfSize is the base half size of the elements
// (overlay units).
FlareLayout flareLayout(float sx, float sy, float alpha, float elementHalfSize,
                        const gfx::OverlaySpace& space = gfx::OverlaySpace());

// The flare's alpha: the sun's fade while its point is on the overlay space
// (0 … width × 0 … height, edges included); off it, 1 at 300 units from the
// centre falling to 0 at 650 and beyond, whatever the fade.
float flareAlpha(float sx, float sy, float fade, const gfx::OverlaySpace& space = gfx::OverlaySpace());
bool sunPointOnScreen(float sx, float sy, const gfx::OverlaySpace& space = gfx::OverlaySpace());

// The glow's turn about +Z for a sun at (sx, sy) of the space, degrees.
float glowTurnDegrees(float sx, float sy, const gfx::OverlaySpace& space = gfx::OverlaySpace());

// One frame of the sun's fade: towards 1 at inRate per second while the sun
// is seen, towards 0 at outRate per second while it is hidden, clamped.
float stepFade(float fade, bool visible, float inRate, float outRate, float dt);

}  // namespace render
