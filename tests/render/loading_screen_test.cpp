// The loading screen against a real context: the picture centred at its
// size in the overlay space on a cleared screen, presented, and the state
// the scene's set-up left restored.
#include "render/loading_screen.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "formats/content_fixtures.h"
#include "formats/test_archive.h"
#include "gfx/overlay_space.h"
#include "gfx/scene_state.h"
#include "support/gl_test_context.h"

namespace render {
namespace {

using testsupport::kGlTestSize;

// A pixel of the frame the loading screen drew. Mesa's buffer swap copies
// the back buffer to the window and leaves it as it was, so the frame can
// still be read there after it was presented.
std::array<int, 3> shownPixel(int x, int y) {
  const std::vector<std::uint8_t> p = testsupport::readPixels(x, y, 1, 1);
  return {p[0], p[1], p[2]};
}

// A 64 × 16 picture, red on its left half and blue on its right.
fixtures::Bytes halvesJpeg() {
  fixtures::Bytes pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool left = x < 32;
      pixels.insert(pixels.end(), {std::uint8_t(left ? 220 : 0), 0, std::uint8_t(left ? 0 : 220)});
    }
  }
  return fixtures::jpeg(64, 16, 3, pixels);
}

TEST(LoadingScreen, ShowsThePictureCentredOnAClearedScreen) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  gfx::initSceneState();
  testsupport::resetGlState();
  glEnable(GL_TEXTURE_2D);
  // Something left on the screen from before must not show.
  glClearColor(0, 0.5f, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0, 0, 0, 1);
  GLfloat projectionBefore[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);

  fixtures::TestArchive archive("loading_screen", {{"textures\\load.jpg", halvesJpeg()}});
  gfx::setOverlaySpace(gfx::overlaySpaceFor(kGlTestSize, kGlTestSize));
  prepareLoadingScreen();
  drawLoadingScreen();

  // A square drawable: an 800 × 800 space, the 200 × 50 picture at its
  // centre covers pixels 96 … 160 across and 120 … 136 up.
  struct Probe {
    const char* where;
    int x, y;
    std::array<int, 3> rgb;
  };
  const Probe probes[] = {
      {"left half of the picture", 104, 128, {220, 0, 0}},
      {"right half of the picture", 152, 128, {0, 0, 220}},
      {"left of it", 92, 128, {0, 0, 0}},
      {"right of it", 164, 128, {0, 0, 0}},
      {"below it", 128, 116, {0, 0, 0}},
      {"above it", 128, 140, {0, 0, 0}},
      {"a corner of the screen", 2, 2, {0, 0, 0}},
  };
  for (const Probe& p : probes) {
    const std::array<int, 3> shown = shownPixel(p.x, p.y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], p.rgb[c], 12) << p.where << ", component " << c;
  }

  EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting back on for the scene";
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(projection[i], projectionBefore[i]) << "projection element " << i;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  testsupport::resetGlState();
}

}  // namespace
}  // namespace render
