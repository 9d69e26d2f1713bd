// The sun against a real context: the depth sample at the sun's own window
// pixel, the fade behind the camera, and the glow and flare drawn blended.
#include "render/sun_flare.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "render/flare_layout.h"
#include "support/gl_test_context.h"

namespace render {
namespace {

using testsupport::kGlTestSize;

constexpr int kGrey = 64;

class SunFlareDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    // Identity matrices: world (x, y) in −1 … 1 is the whole picture.
    glClearColor(kGrey / 255.0f, kGrey / 255.0f, kGrey / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    sun_.flareOn = false;
  }
  void TearDown() override { testsupport::resetGlState(); }

  // The eye that puts the sun at overlay point (ox, oy).
  maths::Vec3 eyeForSunAt(float ox, float oy) const {
    const maths::Vec3 target(ox / kOverlayWidth * 2 - 1, oy / kOverlayHeight * 2 - 1, 0);
    return maths::subtract(target, sun_.offset);
  }
  maths::Vec3 towardSun() const { return maths::normalize(sun_.offset); }

  void draw(const maths::Vec3& eye, const maths::Vec3& forward) { sun_.draw(eye, forward); }

  SunFlare sun_;
};

// Covers window pixels [x0, x1) × [y0, y1) with something nearer than the sky.
void coverPixels(int x0, int y0, int x1, int y1) {
  glEnable(GL_DEPTH_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  auto ndc = [](int p) { return p * 2.0f / kGlTestSize - 1; };
  glBegin(GL_QUADS);
  glVertex3f(ndc(x0), ndc(y0), 0);
  glVertex3f(ndc(x1), ndc(y0), 0);
  glVertex3f(ndc(x1), ndc(y1), 0);
  glVertex3f(ndc(x0), ndc(y1), 0);
  glEnd();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

std::vector<std::uint8_t> pixelAt(int x, int y) { return testsupport::readPixels(x, y, 1, 1); }

int changedPixelCount() {
  const std::vector<std::uint8_t> pixels = testsupport::readPixels(0, 0, kGlTestSize, kGlTestSize);
  int changed = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    changed += pixels[i] != kGrey || pixels[i + 1] != kGrey || pixels[i + 2] != kGrey;
  }
  return changed;
}

TEST_F(SunFlareDrawing, SeenWhereItsWindowPixelShowsSkyHiddenWhereCovered) {
  // Overlay (600, 450) is window pixel (192, 192) in a 256 × 256 window.
  const maths::Vec3 eye = eyeForSunAt(600, 450);
  draw(eye, towardSun());
  EXPECT_TRUE(sun_.visible) << "cleared depth: sky";
  EXPECT_NEAR(sun_.sunX, 600, 0.01);
  EXPECT_NEAR(sun_.sunY, 450, 0.01);

  // Something elsewhere in the picture does not hide it.
  coverPixels(0, 0, 150, 150);
  draw(eye, towardSun());
  EXPECT_TRUE(sun_.visible) << "covered elsewhere";

  // A small object over the sun's own pixel does.
  coverPixels(188, 188, 197, 197);
  draw(eye, towardSun());
  EXPECT_FALSE(sun_.visible) << "covered at its pixel";

  // A sun off the picture has no pixel to read and is not seen.
  glClear(GL_DEPTH_BUFFER_BIT);
  draw(eyeForSunAt(-50, 300), towardSun());
  EXPECT_FALSE(sun_.visible);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SunFlareDrawing, BehindTheCameraItFadesOutWithinASixthOfASecondAndNoFlareIsDrawn) {
  sun_.flareOn = true;
  sun_.fade = 1;
  const maths::Vec3 eye = eyeForSunAt(400, 300);
  const maths::Vec3 away = maths::negate(towardSun());
  const float dt = 1.0f / 48;  // 8 frames make 1/6 s exactly
  int frames = 0;
  while (sun_.fade > 0 && frames < 20) {
    glClear(GL_COLOR_BUFFER_BIT);
    draw(eye, away);
    EXPECT_FALSE(sun_.visible) << "frame " << frames;
    sun_.update(dt);
    ++frames;
  }
  EXPECT_EQ(sun_.fade, 0.0f);
  EXPECT_LE(frames * dt, 1.0f / 6 + 1e-6f);
  // Faded out and behind: neither glow nor flare.
  glClear(GL_COLOR_BUFFER_BIT);
  draw(eye, away);
  EXPECT_EQ(changedPixelCount(), 0);
}

TEST_F(SunFlareDrawing, TheGlowIsAddedEvenWhenBlendingWasOff) {
  glDisable(GL_BLEND);
  sun_.fade = 0.5f;
  draw(eyeForSunAt(400, 300), towardSun());
  // 64 + 0.5 × 255 over the glow square (800 overlay units wide, turned).
  for (const auto& at : {std::pair<int, int>{128, 128}, {40, 128}, {200, 60}}) {
    const std::vector<std::uint8_t> p = pixelAt(at.first, at.second);
    EXPECT_NEAR(p[0], kGrey + 128, 2) << at.first << "," << at.second;
    EXPECT_NEAR(p[2], kGrey + 128, 2);
  }
  // Not yet faded in: no glow.
  glClear(GL_COLOR_BUFFER_BIT);
  sun_.fade = 0;
  draw(eyeForSunAt(400, 300), towardSun());
  EXPECT_EQ(changedPixelCount(), 0);
}

TEST_F(SunFlareDrawing, TheFlareFollowsTheFadeOnScreenAndTheDistanceOffScreen) {
  sun_.flareOn = true;
  sun_.elementHalfSize = 0;  // only the rings, so their light can be told apart
  glDisable(GL_BLEND);

  // On screen and not faded in: nothing at all.
  sun_.fade = 0;
  draw(eyeForSunAt(200, 150), towardSun());
  EXPECT_EQ(changedPixelCount(), 0);

  // On screen and faded in: the middle ring, halfway to the centre at
  // (300, 225) = window (96, 96), adds (1, 0.3, 0.3) × 0.7 × fade.
  glClear(GL_COLOR_BUFFER_BIT);
  sun_.fade = 1;
  sun_.glowHalfSize = 0;  // keep the glow out of it
  draw(eyeForSunAt(200, 150), towardSun());
  std::vector<std::uint8_t> p = pixelAt(96, 96);
  EXPECT_GT(p[0], kGrey + 150) << "reddish rings added";
  EXPECT_LT(p[1], p[0]);

  // Just off the left edge with the fade at 0: the flare still shows, with
  // alpha 1 − (450 − 300) / 350 from the distance to the centre.
  glClear(GL_COLOR_BUFFER_BIT);
  sun_.fade = 0;
  draw(eyeForSunAt(-50, 300), towardSun());
  const float alpha = 1 - 150.0f / 350;
  // The middle ring at (175, 300) = window (56, 128).
  p = pixelAt(56, 128);
  EXPECT_GT(p[0], kGrey + static_cast<int>(0.7f * alpha * 255 * 0.8f));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Far off screen (d ≥ 650): alpha 0, nothing added.
  glClear(GL_COLOR_BUFFER_BIT);
  draw(eyeForSunAt(-300, 300), towardSun());
  EXPECT_EQ(changedPixelCount(), 0);
}

TEST_F(SunFlareDrawing, LeavesTheMatricesAsItFoundThem) {
  sun_.flareOn = true;
  sun_.fade = 1;
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0.01f, 0, 0);
  GLfloat before[16], after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  draw(eyeForSunAt(300, 300), towardSun());
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace render
