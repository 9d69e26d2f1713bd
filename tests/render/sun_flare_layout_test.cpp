// The sun's fade and the lens flare's layout in the overlay space.
#include <gtest/gtest.h>

#include <cmath>

#include "render/flare_layout.h"

namespace render {
namespace {

TEST(SunFade, StepsBySixPerSecondAndClamps) {
  // From 0 and seen, at dt 0.1: 0.6, then clamped to 1.
  float fade = stepFade(0, true, 6, 6, 0.1f);
  EXPECT_FLOAT_EQ(fade, 0.6f);
  fade = stepFade(fade, true, 6, 6, 0.1f);
  EXPECT_FLOAT_EQ(fade, 1.0f);
  EXPECT_FLOAT_EQ(stepFade(1, true, 6, 6, 0.1f), 1.0f);
  // Hidden: falls to 0 and stays there.
  EXPECT_FLOAT_EQ(stepFade(1, false, 6, 6, 0.1f), 0.4f);
  EXPECT_FLOAT_EQ(stepFade(0.4f, false, 6, 6, 0.1f), 0.0f);
  EXPECT_FLOAT_EQ(stepFade(0, false, 6, 6, 0.1f), 0.0f);
  // Rates apply separately.
  EXPECT_FLOAT_EQ(stepFade(0.5f, true, 2, 6, 0.1f), 0.7f);
  EXPECT_FLOAT_EQ(stepFade(0.5f, false, 2, 1, 0.1f), 0.4f);
}

TEST(SunFade, AFullFadeTakesASixthOfASecond) {
  float fade = 1;
  const float dt = 1.0f / 60;
  int frames = 0;
  while (fade > 0 && frames < 100) {
    fade = stepFade(fade, false, 6, 6, dt);
    ++frames;
  }
  EXPECT_EQ(fade, 0.0f);
  EXPECT_LE(frames, 11);  // 10 frames of 1/60 s, one more for rounding
  EXPECT_GE(frames, 10);
}

TEST(FlareAlpha, FadeOnScreenDistanceRuleOffScreen) {
  struct Case {
    float sx, sy, fade, alpha;
  };
  const Case cases[] = {
      {400, 300, 0.25f, 0.25f},   // on screen: the fade
      {0, 0, 0.7f, 0.7f},         // edges count as on screen
      {800, 600, 0.0f, 0.0f},
      {-50, 300, 0.0f, 1 - (450 - 300) / 350.0f},  // off screen: distance, not fade
      {400, 700, 1.0f, 1 - (400 - 300) / 350.0f},
      {400 + 650, 300, 1.0f, 0.0f},               // 0 at d = 650
      {2000, 2000, 1.0f, 0.0f},                    // never negative
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(flareAlpha(c.sx, c.sy, c.fade), c.alpha, 1e-6) << c.sx << "," << c.sy;
  }
}

TEST(FlareLayout, RingsLieOnTheLineThroughTheCentre) {
  const FlareLayout layout = flareLayout(100, 500, 0.5f, 200);
  // ring points: sun + (centre − sun) × t for t = −0.1, 0.5, 1.7
  const float t[3] = {-0.1f, 0.5f, 1.7f};
  const float k[3] = {1.2f, 0.8f, 1.8f};
  const float alpha[3] = {0.2f, 0.7f, 0.15f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(layout.rings[i].point.x, 100 + 300 * t[i], 1e-3) << i;
    EXPECT_NEAR(layout.rings[i].point.y, 500 - 200 * t[i], 1e-3) << i;
    EXPECT_FLOAT_EQ(layout.rings[i].scale, k[i]);
    EXPECT_FLOAT_EQ(layout.rings[i].colour[3], alpha[i] * 0.5f);
  }
  EXPECT_EQ(layout.rings[1].point.x, 250);  // the middle ring halfway to the centre
  // The ring square is 400 wide, its u side along the flare line.
  const auto& q = layout.rings[0].corners;
  const maths::Vec3 along = maths::subtract(q[2], q[0]);  // texture v from 0 to 1
  EXPECT_NEAR(maths::length(along), 400, 1e-3);
  EXPECT_NEAR(maths::dot(maths::normalize(along), maths::normalize({300, -200, 0})), 1, 1e-6);
  EXPECT_NEAR(maths::length(maths::subtract(q[1], q[0])), 400, 1e-3);
  // The third ring shows its image turned by 180 degrees.
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(layout.rings[2].corners[c].x, -q[c].x);
    EXPECT_FLOAT_EQ(layout.rings[2].corners[c].y, -q[c].y);
  }
}

TEST(FlareLayout, ElementsFollowTheTable) {
  const float sx = 650, sy = 420;
  const FlareLayout layout = flareLayout(sx, sy, 0.8f, 200);
  const maths::Vec3 toCentre(400 - sx, 300 - sy, 0);
  for (int i = 0; i < kFlareElementCount; ++i) {
    const FlareElement& e = layout.elements[i];
    const float p = kFlareElements[i].position;
    // Near the line point, within the small axis offset 2 × (2 − P).
    const maths::Vec3 onLine(sx + toCentre.x * p, sy + toCentre.y * p, 0);
    EXPECT_NEAR(maths::length(maths::subtract(e.point, onLine)), 2 * (2 - p), 1e-3) << i;
    EXPECT_FLOAT_EQ(e.halfSize, 200 * kFlareElements[i].size) << i;
    EXPECT_EQ(e.image, i >= 20 ? 0 : 1) << i;
    EXPECT_NEAR(e.colour[0], 0.3f + i / 30.0f, 1e-6) << i;
    EXPECT_NEAR(e.colour[2], 1 - i / 10.0f, 1e-6) << i;
    EXPECT_FLOAT_EQ(e.colour[3], 0.29f * 0.8f) << i;
  }
  // Blue goes negative from element 11 on (GL clamps it).
  EXPECT_GT(layout.elements[10].colour[2], -1e-6);
  EXPECT_LT(layout.elements[11].colour[2], 0);
  EXPECT_FLOAT_EQ(layout.elements[19].halfSize, 260);
}

TEST(FlareLayout, ASunOnTheCentreOrOriginStaysFinite) {
  for (const maths::Vec3 sun : {maths::Vec3(400, 300, 0), maths::Vec3(0, 0, 0)}) {
    const FlareLayout layout = flareLayout(sun.x, sun.y, 1, 200);
    for (const FlareRing& ring : layout.rings) {
      for (const maths::Vec3& q : ring.corners) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    }
    for (const FlareElement& e : layout.elements) {
      EXPECT_TRUE(std::isfinite(e.point.x) && std::isfinite(e.point.y) && std::isfinite(e.turnDegrees));
    }
    EXPECT_TRUE(std::isfinite(glowTurnDegrees(sun.x, sun.y)));
  }
}

}  // namespace
}  // namespace render
