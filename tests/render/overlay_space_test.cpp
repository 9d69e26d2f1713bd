// The overlay space grown to the drawable's proportions, and the lens flare
// laid out in it: the 800 × 600 layout centred, nothing stretched.
#include "gfx/overlay_space.h"

#include <gtest/gtest.h>

#include "render/flare_layout.h"

namespace render {
namespace {

TEST(OverlaySpace, GrowsInWidthForWideDrawablesAndInHeightForTallOnes) {
  struct Case {
    int w, h;
    float width, height;
  };
  const Case cases[] = {
      {800, 600, 800, 600},          // 4 × 3 as laid out
      {320, 240, 800, 600},          // any 4 × 3 size
      {1600, 600, 1600, 600},        // twice as wide
      {1920, 1080, 1066.6667f, 600}, // 16:9
      {1680, 1050, 960, 600},        // 16:10
      {1280, 1024, 800, 640},        // 5:4: taller than 4 × 3
      {1080, 1920, 800, 1422.2222f}, // a monitor on its side
      {0, 0, 800, 600},              // no drawable yet
      {640, 0, 800, 600},
  };
  for (const Case& c : cases) {
    const gfx::OverlaySpace space = gfx::overlaySpaceFor(c.w, c.h);
    EXPECT_NEAR(space.width, c.width, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(space.height, c.height, 1e-3) << c.w << "x" << c.h;
    // Units are square: the space has the drawable's proportions.
    if (c.w > 0 && c.h > 0) {
      EXPECT_NEAR(space.aspect(), double(c.w) / c.h, 1e-6) << c.w << "x" << c.h;
    }
  }
  EXPECT_EQ(gfx::overlaySpaceFor(1024, 768).aspect(), 4.0 / 3.0);  // exactly the 4 × 3 projection
  const gfx::OverlaySpace wide = gfx::overlaySpaceFor(1600, 600);
  EXPECT_FLOAT_EQ(wide.layoutLeft(), 400);
  EXPECT_FLOAT_EQ(wide.layoutBottom(), 0);
  const gfx::OverlaySpace tall = gfx::overlaySpaceFor(1280, 1024);
  EXPECT_FLOAT_EQ(tall.layoutLeft(), 0);
  EXPECT_FLOAT_EQ(tall.layoutBottom(), 20);
}

// A sun at the same place relative to the picture's centre gives the same
// flare, moved with the centre: same sizes, turns and colours.
TEST(OverlaySpace, TheFlareInAGrownSpaceIsThe800By600FlareMovedToItsCentre) {
  const gfx::OverlaySpace wide = gfx::overlaySpaceFor(1920, 1080);
  const float dx = wide.layoutLeft();
  const FlareLayout plain = flareLayout(650, 420, 0.8f, 200);
  const FlareLayout moved = flareLayout(650 + dx, 420, 0.8f, 200, wide);
  for (int i = 0; i < kFlareRingCount; ++i) {
    EXPECT_NEAR(moved.rings[i].point.x, plain.rings[i].point.x + dx, 1e-3) << i;
    EXPECT_NEAR(moved.rings[i].point.y, plain.rings[i].point.y, 1e-3) << i;
    EXPECT_EQ(moved.rings[i].scale, plain.rings[i].scale);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(moved.rings[i].corners[k].x, plain.rings[i].corners[k].x, 1e-3);
  }
  for (int i = 0; i < kFlareElementCount; ++i) {
    EXPECT_NEAR(moved.elements[i].point.x, plain.elements[i].point.x + dx, 1e-3) << i;
    EXPECT_NEAR(moved.elements[i].point.y, plain.elements[i].point.y, 1e-3) << i;
    EXPECT_EQ(moved.elements[i].halfSize, plain.elements[i].halfSize);
    EXPECT_NEAR(moved.elements[i].turnDegrees, plain.elements[i].turnDegrees, 1e-4);
  }
  EXPECT_NEAR(glowTurnDegrees(650 + dx, 420, wide), glowTurnDegrees(650, 420), 1e-4);
}

TEST(OverlaySpace, ASunInTheWideSidesIsOnScreen) {
  const gfx::OverlaySpace wide = gfx::overlaySpaceFor(1600, 600);
  // At x = 1000 the sun is on a wide screen (full fade) though it would be
  // off a 4 × 3 one; the distance rule still holds beyond the edges.
  EXPECT_TRUE(sunPointOnScreen(1000, 300, wide));
  EXPECT_FALSE(sunPointOnScreen(1000, 300));
  EXPECT_FLOAT_EQ(flareAlpha(1000, 300, 0.25f, wide), 0.25f);
  // Distances are from the space's centre (800, 300).
  EXPECT_FLOAT_EQ(flareAlpha(800, 850, 0.25f, wide), 1 - (550 - 300) / 350.0f);
  EXPECT_FLOAT_EQ(flareAlpha(1700, 300, 0.25f, wide), 0);
}

}  // namespace
}  // namespace render
