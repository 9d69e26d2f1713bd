// The four transition styles at their start and end, drawn from a real
// snapshot texture whose quarters have different colours.
#include "render/transition.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "maths/matrix4.h"
#include "gfx/gl_extensions.h"
#include "gfx/overlay_space.h"
#include "support/gl_test_context.h"

namespace render {
namespace {

using testsupport::kGlTestSize;

struct Rgb {
  int r, g, b;
};
// Snapshot quarters: bottom left red, bottom right green, top left blue,
// top right white.
constexpr Rgb kBottomLeft{255, 0, 0}, kBottomRight{0, 255, 0}, kTopLeft{0, 0, 255}, kTopRight{255, 255, 255};
// What the frame shows under the transition.
constexpr Rgb kBackground{40, 40, 40};

class Transition : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    gfx::loadExtensions();
    std::vector<std::uint8_t> pixels(512 * 512 * 3);
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 512; ++x) {
        const Rgb c = y < 256 ? (x < 256 ? kBottomLeft : kBottomRight) : (x < 256 ? kTopLeft : kTopRight);
        std::uint8_t* p = &pixels[(y * 512 + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 512, 512, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The frame under it; blending and texturing left off, as a careless
    // earlier step might leave them.
    glClearColor(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
  }
  void TearDown() override {
    glDeleteTextures(1, &texture_);
    gfx::setOverlaySpace(gfx::OverlaySpace());
    testsupport::resetGlState();
  }

  GLuint texture_ = 0;
};

void expectPixel(int x, int y, Rgb expected, const char* label, int tolerance = 3) {
  const std::vector<std::uint8_t> p = testsupport::readPixels(x, y, 1, 1);
  EXPECT_NEAR(p[0], expected.r, tolerance) << label << " at " << x << "," << y;
  EXPECT_NEAR(p[1], expected.g, tolerance) << label << " at " << x << "," << y;
  EXPECT_NEAR(p[2], expected.b, tolerance) << label << " at " << x << "," << y;
}

Rgb mix(Rgb a, Rgb b, float t) {
  return {static_cast<int>(a.r * (1 - t) + b.r * t + 0.5f), static_cast<int>(a.g * (1 - t) + b.g * t + 0.5f),
          static_cast<int>(a.b * (1 - t) + b.b * t + 0.5f)};
}

// The four quarter centres of the window.
constexpr int kLo = kGlTestSize / 4, kHi = kGlTestSize * 3 / 4;

void expectWholeSnapshot(const char* label) {
  expectPixel(kLo, kLo, kBottomLeft, label);
  expectPixel(kHi, kLo, kBottomRight, label);
  expectPixel(kLo, kHi, kTopLeft, label);
  expectPixel(kHi, kHi, kTopRight, label);
  // The corners too: the picture covers the whole window.
  expectPixel(1, 1, kBottomLeft, label);
  expectPixel(kGlTestSize - 2, kGlTestSize - 2, kTopRight, label);
}

void expectUntouched(const char* label) {
  for (int x : {1, kLo, kHi, kGlTestSize - 2}) {
    for (int y : {1, kLo, kHi, kGlTestSize - 2}) expectPixel(x, y, kBackground, label, 0);
  }
}

TEST_F(Transition, EveryStyleStartsWithTheWholeSnapshotOpaque) {
  for (int style = 0; style < kTransitionStyleCount; ++style) {
    glClear(GL_COLOR_BUFFER_BIT);
    drawTransition(0, texture_, transitionStyleFrom(style));
    const std::string label = "style " + std::to_string(style);
    expectWholeSnapshot(label.c_str());
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Transition, FadeIsGoneAtTheEndAndHalfwayBetween) {
  drawTransition(1, texture_, TransitionStyle::Fade);
  expectUntouched("fade at p = 1");
  drawTransition(0.5f, texture_, TransitionStyle::Fade);
  expectPixel(kLo, kLo, mix(kBackground, kBottomLeft, 0.5f), "fade at p = 0.5");
  expectPixel(kHi, kHi, mix(kBackground, kTopRight, 0.5f), "fade at p = 0.5");
}

TEST_F(Transition, SlideMovesOffTheRightEdge) {
  drawTransition(1, texture_, TransitionStyle::Slide);
  expectUntouched("slide at p = 1");
  // Halfway: the left half of the picture fills the right half of the window.
  glClear(GL_COLOR_BUFFER_BIT);
  drawTransition(0.5f, texture_, TransitionStyle::Slide);
  expectPixel(kLo, kLo, kBackground, "slide at p = 0.5, left", 0);
  expectPixel(kGlTestSize / 2 + kLo / 2, kLo, kBottomLeft, "slide at p = 0.5, right");
  expectPixel(kGlTestSize / 2 + kLo / 2, kHi, kTopLeft, "slide at p = 0.5, right");
}

TEST_F(Transition, SpinAwayEndsTurnedFarAndTransparent) {
  drawTransition(1, texture_, TransitionStyle::Spin);
  expectUntouched("spin at p = 1");
  // The picture is left turned by 180 degrees, 55 units away, with alpha 0.
  maths::Matrix4 m;
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  EXPECT_NEAR(m[0], -1, 1e-5);
  EXPECT_NEAR(m[5], -1, 1e-5);
  EXPECT_NEAR(m[10], 1, 1e-5);
  EXPECT_NEAR(m[14], -55, 1e-4);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[3], 0);

  // A hair before the end and opaque enough to see: turned about 180
  // degrees, so the top-right quarter lies bottom left of the centre.
  glClear(GL_COLOR_BUFFER_BIT);
  drawTransition(0.98f, texture_, TransitionStyle::Spin);
  // At 54.2 units the picture spans ±12 × 5 / 54.2 of ±4: about ±28 pixels.
  const int c = kGlTestSize / 2;
  expectPixel(c - 10, c - 8, mix(kBackground, kTopRight, 0.02f), "turned, nearly gone", 2);
  expectPixel(c + 10, c + 8, mix(kBackground, kBottomLeft, 0.02f), "turned, nearly gone", 2);
  expectPixel(c + 50, c, kBackground, "outside the shrunken picture", 0);
}

TEST_F(Transition, SpinAwayHalfwayIsTurnedAQuarterAndHalfFaded) {
  drawTransition(0.5f, texture_, TransitionStyle::Spin);
  // Turned by 90 degrees anticlockwise: the bottom-right quarter (green)
  // now lies top right, the bottom-left (red) bottom right.
  const int c = kGlTestSize / 2;
  expectPixel(c + 15, c + 15, mix(kBackground, kBottomRight, 0.5f), "quarter turn");
  expectPixel(c + 15, c - 15, mix(kBackground, kBottomLeft, 0.5f), "quarter turn");
  expectPixel(c - 15, c + 15, mix(kBackground, kTopRight, 0.5f), "quarter turn");
}

TEST_F(Transition, TumbleTurnsAboutTheDiagonalAndLeavesTheDocumentedState) {
  drawTransition(1, texture_, TransitionStyle::Tumble);
  // The picture has turned over about (1, 1, 0) by more than a right
  // angle: its top-left quarter now lies bottom right, and the top-left
  // corner of the window shows what was under it.
  expectPixel(kGlTestSize - 2, 1, kTopLeft, "tumble at p = 1");
  expectPixel(1, kGlTestSize - 2, kBackground, "tumble at p = 1", 0);
  glClear(GL_COLOR_BUFFER_BIT);
  drawTransition(1, texture_, TransitionStyle::Fade);
  expectUntouched("a finished fade");
  // The state it leaves: lighting on, depth test on, additive blending.
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint dst = 0;
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(dst, GL_ONE);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

// On a drawable of any proportions (here a part of the test window used as
// the whole picture) every style starts by covering exactly that picture
// with the whole snapshot, and the slide leaves by its right edge.
TEST_F(Transition, EveryStyleCoversTheWholePictureAtEveryAspect) {
  struct Shape {
    int width, height;
  };
  for (const Shape shape : {Shape{256, 144}, Shape{256, 160}, Shape{240, 192}, Shape{128, 256}}) {
    glViewport(0, 0, shape.width, shape.height);
    gfx::setOverlaySpace(gfx::overlaySpaceFor(shape.width, shape.height));
    const int lo[2] = {shape.width / 4, shape.height / 4};
    const int hi[2] = {shape.width * 3 / 4, shape.height * 3 / 4};
    for (int style = 0; style < kTransitionStyleCount; ++style) {
      glClear(GL_COLOR_BUFFER_BIT);
      drawTransition(0, texture_, transitionStyleFrom(style));
      const std::string label =
          std::to_string(shape.width) + "x" + std::to_string(shape.height) + " style " + std::to_string(style);
      expectPixel(lo[0], lo[1], kBottomLeft, label.c_str());
      expectPixel(hi[0], lo[1], kBottomRight, label.c_str());
      expectPixel(lo[0], hi[1], kTopLeft, label.c_str());
      expectPixel(hi[0], hi[1], kTopRight, label.c_str());
      expectPixel(1, 1, kBottomLeft, label.c_str());
      expectPixel(shape.width - 2, shape.height - 2, kTopRight, label.c_str());
      if (shape.width < kGlTestSize) expectPixel(shape.width + 1, 1, kBackground, label.c_str(), 0);
      if (shape.height < kGlTestSize) expectPixel(1, shape.height + 1, kBackground, label.c_str(), 0);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    drawTransition(0.5f, texture_, TransitionStyle::Slide);
    expectPixel(lo[0], lo[1], kBackground, "slide halfway, left half", 0);
    expectPixel(shape.width / 2 + lo[0] / 2, lo[1], kBottomLeft, "slide halfway, right half");
  }
}

}  // namespace
}  // namespace render
