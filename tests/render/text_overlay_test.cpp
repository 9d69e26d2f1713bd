#include "render/text_overlay.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/gl_test_context.h"

namespace render {
namespace {

TEST(TextOverlay, ClockText) {
  const struct {
    int h, m, s;
    bool twelve;
    const char* text;
  } cases[] = {
      {9, 5, 7, false, "09:05:07"},
      {12, 0, 0, false, "12:00:00"},  // no mark in 24-hour form
      {23, 15, 0, false, "23:15:00"},
      {0, 30, 0, true, "12:30:00;"},  // midnight hour shows as 12, before noon
      {12, 0, 0, true, "12:00:00<"},  // noon is after noon
      {23, 15, 0, true, "11:15:00<"},
      {11, 59, 59, true, "11:59:59;"},
      {0, 0, 0, true, "12:00:00;"},
  };
  TextOverlay overlay;
  for (const auto& c : cases) {
    overlay.setClock(c.twelve, platform::LocalTime{c.h, c.m, c.s});
    EXPECT_STREQ(overlay.text(), c.text);
  }
  overlay.setNumber(0);
  EXPECT_STREQ(overlay.text(), "0");
  overlay.setNumber(123);
  EXPECT_STREQ(overlay.text(), "123");
}

TEST(TextOverlay, GlyphsAdvanceAndTheMatrixIsRestored) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  TextOverlay overlay;
  overlay.load();  // no archive here: the glyphs draw untextured
  ASSERT_NE(overlay.glyphBase, 0u);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 256, 0, 256, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  overlay.setNumber(11);
  overlay.drawText(10, 10);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], 0.0f) << "drawText restores the matrix";
  // Two glyphs of 40 units, the second starting 0.72 × 40 further right.
  const auto pixels = testsupport::readPixels(0, 30, 256, 1);
  auto lit = [&](int x) { return pixels[x * 4] > 128; };
  EXPECT_FALSE(lit(5));
  EXPECT_TRUE(lit(12));
  EXPECT_TRUE(lit(10 + 28 + 35));
  EXPECT_FALSE(lit(10 + 28 + 45));
}

}  // namespace
}  // namespace render
