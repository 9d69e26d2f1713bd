/*
 * Checks readTechnique, which turns text lines into Technique settings and a list of texture
 * requests, then apply and load under GL. The tests show a keyword matching when a line starts
 * with it, case-sensitive, with leading spaces skipped but not tabs. They also show one number
 * shared between lines, nothing read after "end", and a second read adding to the same Technique.
 * The GL tests check the state apply leaves. TearDown clears unit 1's texturing and the texture
 * matrix that tiled techniques change.
 */
#include "content/technique.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "data/data_file.h"
#include "formats/content_fixtures.h"
#include "formats/test_archive.h"
#include "gfx/gl_extensions.h"
#include "support/gl_test_context.h"

namespace content {
namespace {

// Wraps the text in an in-memory DataFile, so the parser can be tested without any file on disk.
std::vector<TextureRequest> read(const std::string& text, Technique& technique) {
  data::DataFile file;
  file.openMemory(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
  return readTechnique(file, technique);
}

// The settings of a Technique no file has changed: no blending (mode Alpha), no texturing, and
// depth test and depth write both on.
void expectDefaults(const Technique& t) {
  EXPECT_FALSE(t.blend);
  EXPECT_EQ(t.blendMode, BlendMode::Alpha);
  EXPECT_FALSE(t.textured);
  EXPECT_FALSE(t.secondTexture);
  EXPECT_FALSE(t.firstPass);
  EXPECT_FALSE(t.lighted);
  EXPECT_FALSE(t.twoSided);
  EXPECT_FALSE(t.alphaTest);
  EXPECT_TRUE(t.depthWrite);
  EXPECT_TRUE(t.depthTest);
  EXPECT_FALSE(t.tiled);
}

TEST(TechniqueFile, OnlyEndGivesTheDefaults) {
  Technique t;
  // An empty text gives the same defaults and no requests, just like a lone "end".
  EXPECT_TRUE(read("end\n", t).empty());
  expectDefaults(t);
  Technique empty;
  EXPECT_TRUE(read("", empty).empty());
  expectDefaults(empty);
}

TEST(TechniqueFile, TwoTexturesWithMultiplicativeBlending) {
  Technique t;
  // CRLF line ends and leading spaces are both accepted.
  const auto textures = read("texture 0 road.jpg\r\n  texture 1 lmap.jpg\nmultblend\nend\n", t);
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0].slot, 0);
  EXPECT_EQ(textures[0].name, "road.jpg");
  EXPECT_EQ(textures[1].slot, 1);
  EXPECT_EQ(textures[1].name, "lmap.jpg");
  EXPECT_TRUE(t.textured);
  EXPECT_TRUE(t.secondTexture);
  EXPECT_TRUE(t.blend);
  EXPECT_EQ(t.blendMode, BlendMode::Multiplicative);
}

TEST(TechniqueFile, KeywordsAndTheirEffects) {
  struct Case {
    const char* text;
    void (*check)(const Technique&);
  };
  // "pass 1" turns off both depth write and first pass, while "pass 0" sets both. "depth test" and
  // "depth write" each switch their setting off.
  const Case cases[] = {
      {"alphablend", [](const Technique& t) { EXPECT_TRUE(t.blend && t.blendMode == BlendMode::Alpha); }},
      {"addblend", [](const Technique& t) { EXPECT_TRUE(t.blend && t.blendMode == BlendMode::Additive); }},
      {"pass 1", [](const Technique& t) { EXPECT_TRUE(!t.depthWrite && !t.firstPass); }},
      {"pass 0", [](const Technique& t) { EXPECT_TRUE(t.depthWrite && t.firstPass); }},
      {"pass -2", [](const Technique& t) { EXPECT_TRUE(t.firstPass); }},
      {"2sided", [](const Technique& t) { EXPECT_TRUE(t.twoSided); }},
      {"lighted", [](const Technique& t) { EXPECT_TRUE(t.lighted); }},
      {"alpha test", [](const Technique& t) { EXPECT_TRUE(t.alphaTest); }},
      {"tiled 4", [](const Technique& t) { EXPECT_TRUE(t.tiled && t.tileCount == 4); }},
      {"depth test", [](const Technique& t) { EXPECT_FALSE(t.depthTest); }},
      {"depth write", [](const Technique& t) { EXPECT_FALSE(t.depthWrite); }},
      {"Lighted", [](const Technique& t) { EXPECT_FALSE(t.lighted); }},            // case matters
      {"\tlighted", [](const Technique& t) { EXPECT_FALSE(t.lighted); }},          // tabs are not skipped
      {"lightedness", [](const Technique& t) { EXPECT_TRUE(t.lighted); }},         // a prefix suffices
      {"end\nlighted", [](const Technique& t) { EXPECT_FALSE(t.lighted); }},       // nothing after end
      {"2sided\nlighted", [](const Technique& t) { EXPECT_TRUE(t.twoSided && t.lighted); }},  // no final LF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Technique t;
    read(c.text, t);
    c.check(t);
  }
}

TEST(TechniqueFile, NumberIsSharedAndKeptWhenALineHasNone) {
  Technique t;
  // "pass" and "texture" have no number, so they reuse the 1 from "tiled 1". A texture line
  // without a number of its own does not read a name. The final "tiled" keeps the count at 1.
  const auto textures = read("tiled 1\npass\ntexture  sky.jpg\ntiled\n", t);
  EXPECT_FALSE(t.depthWrite);    // "pass" reused 1
  EXPECT_TRUE(t.secondTexture);  // "texture" reused 1 as its slot...
  ASSERT_EQ(textures.size(), 0u);  // ...but without a number the name is not read
  EXPECT_EQ(t.tileCount, 1);
}

TEST(TechniqueFile, TextureSlotsOtherThanZeroOrOneAreIgnored) {
  Technique t;
  // Slots 2 and −1 are ignored. "texture 7" has no name and an unused slot.
  const auto textures = read("texture 2 a.jpg\ntexture -1 b.jpg\ntexture 7\n", t);
  EXPECT_TRUE(textures.empty());
  EXPECT_FALSE(t.textured);
  EXPECT_FALSE(t.secondTexture);
}

TEST(TechniqueFile, ASecondFileAddsToTheFirst) {
  Technique t;
  // read does not reset the Technique, so the second call only adds "lighted".
  read("addblend\npass 0\n", t);
  read("lighted\n", t);
  EXPECT_TRUE(t.blend);
  EXPECT_EQ(t.blendMode, BlendMode::Additive);
  EXPECT_TRUE(t.firstPass);
  EXPECT_TRUE(t.lighted);
}

// ------------------------------------------------------------ GL
class TechniqueGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    gfx::loadExtensions();
  }
  void TearDown() override {
    // Unit 1 is cleaned up first and unit 0 is left active, since several tests leave unit 1
    // enabled or the texture matrix scaled.
    unit(1);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    unit(0);
    testsupport::resetGlState();
  }
  static void unit(int n) { gfx::glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB + n); }
  static GLint integer(GLenum what) {
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
  }
};

TEST_F(TechniqueGl, DefaultTechniqueState) {
  // Leave state a default technique must undo.
  glEnable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glDepthMask(GL_FALSE);
  glColor4f(0, 0, 0, 0);
  unit(1);
  glEnable(GL_TEXTURE_2D);
  unit(0);

  Technique t;
  read("end\n", t);
  // apply with the defaults must undo every state set above, including unit 1's texturing, and
  // leave the colour white and face culling on.
  t.apply();
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  // With firstPass false the depth function is GL_LEQUAL; "pass 0" switches it to GL_LESS.
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
  unit(1);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(TechniqueGl, LaterPassWithTilingAndEveryOption) {
  Technique t;
  // Every option is set at once. "depth test" turns testing off, and "pass 1" turns depth writing
  // off.
  read("addblend\npass 1\n2sided\nlighted\nalpha test\ntiled 4\ndepth test\n", t);
  t.apply();
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_FALSE);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
  GLfloat texture[16];
  glGetFloatv(GL_TEXTURE_MATRIX, texture);
  // "tiled 4" scales the texture matrix diagonal by 4 on all three axes.
  EXPECT_EQ(texture[0], 4);
  EXPECT_EQ(texture[5], 4);
  EXPECT_EQ(texture[10], 4);

  Technique first;
  read("pass 0\n", first);
  first.apply();
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
  glGetFloatv(GL_TEXTURE_MATRIX, texture);
  // A technique without tiling reloads the texture matrix rather than leaving the scale from the
  // last apply.
  EXPECT_EQ(texture[0], 1);  // the tiling of the pass before is gone
}

TEST_F(TechniqueGl, TwoTexturePassBindsBothUnitsAndModulates) {
  fixtures::TestArchive archive(
      "technique_two", {{"textures\\base.jpg", fixtures::solidJpeg(4, 4, 255, 128, 0)},
                        {"textures\\light.jpg", fixtures::solidJpeg(4, 4, 128, 255, 255)},
                        {"technique\\twotex", fixtures::text("texture 0 base.jpg\ntexture 1 light.jpg\nend\n")}});
  Technique t;
  t.load("twotex");
  ASSERT_NE(t.textures[0].id, 0u);
  ASSERT_NE(t.textures[1].id, 0u);
  t.apply();
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);  // unit 1 stays active
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(static_cast<std::uint32_t>(integer(GL_TEXTURE_BINDING_2D)), t.textures[1].id);
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_MODULATE);
  unit(0);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(static_cast<std::uint32_t>(integer(GL_TEXTURE_BINDING_2D)), t.textures[0].id);

  // Drawn: white × base × light.
  glDisable(GL_CULL_FACE);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  // Per channel, white × base × light / 255²: red 255 × 128 ≈ 128, green 128 × 255 ≈ 128, blue 0 ×
  // 255 = 0.
  const std::vector<std::uint8_t> p = testsupport::readPixels(testsupport::kGlTestSize / 2, testsupport::kGlTestSize / 2, 1, 1);
  EXPECT_NEAR(p[0], 128, 4);
  EXPECT_NEAR(p[1], 128, 4);
  EXPECT_NEAR(p[2], 0, 4);
}

TEST_F(TechniqueGl, MissingTechniqueKeepsTheDefaults) {
  // The archive holds only a different technique. Its "2sided" would set twoSided if it were read
  // by mistake, which expectDefaults would catch.
  fixtures::TestArchive archive("technique_missing", {{"technique\\other", fixtures::text("2sided")}});
  Technique t;
  t.load("absent");
  expectDefaults(t);
}

}  // namespace
}  // namespace content
