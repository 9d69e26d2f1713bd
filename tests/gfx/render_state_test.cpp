#include "gfx/render_state.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "gfx/gl_extensions.h"
#include "support/gl_test_context.h"

namespace gfx {
namespace {

using Matrix = std::array<GLfloat, 16>;

Matrix current(GLenum which) {
  Matrix m;
  glGetFloatv(which, m.data());
  return m;
}

GLint integer(GLenum what) {
  GLint value = 0;
  glGetIntegerv(what, &value);
  return value;
}

void expectMatrix(const Matrix& actual, const Matrix& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

const Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class RenderState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    loadExtensions();
    ASSERT_TRUE(multitextureAvailable());
  }
  void TearDown() override {
    glExtensions().glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB);
    testsupport::resetGlState();
  }
};

TEST_F(RenderState, SwitchesTurnTheirCapabilityOnAndOff) {
  struct Switch {
    const char* name;
    std::function<void(bool)> set;
    GLenum capability;
  };
  const Switch switches[] = {
      {"culling", setCulling, GL_CULL_FACE},      {"blending", setBlending, GL_BLEND},
      {"depth test", setDepthTest, GL_DEPTH_TEST}, {"lighting", setLighting, GL_LIGHTING},
      {"2D texture", setTexture2D, GL_TEXTURE_2D}, {"alpha test", setAlphaTest, GL_ALPHA_TEST},
  };
  for (const Switch& s : switches) {
    s.set(true);
    EXPECT_TRUE(glIsEnabled(s.capability)) << s.name;
    s.set(false);
    EXPECT_FALSE(glIsEnabled(s.capability)) << s.name;
  }
  GLboolean mask = GL_TRUE;
  setDepthWrite(false);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_FALSE);
  setDepthWrite(true);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);
}

TEST_F(RenderState, BlendDepthAndAlphaFunctions) {
  blendAdditive();
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
  blendAlpha();
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  blendMultiplicative();
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_DST_COLOR);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ZERO);
  depthFunctionLess();
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
  depthFunctionLessEqual();
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
  setAlphaTest(true);
  EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
  GLfloat reference = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &reference);
  EXPECT_NEAR(reference, 0.4f, 1e-3f);
}

TEST_F(RenderState, ColoursAndMaterial) {
  GLfloat colour[4];
  colorWithAlpha({0.25f, 0.5f, 0.75f}, 0.125f);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 0.125f}));
  colorRgb({0.5f, 0.25f, 1});
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{0.5f, 0.25f, 1, 1}));
  colorWhite();
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 1, 1, 1}));

  setSpecular({0.5f, 0.25f, 0.125f});
  setShininess(32);
  GLfloat specular[4];
  GLfloat shininess = 0;
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_EQ(std::vector<GLfloat>(specular, specular + 4), (std::vector<GLfloat>{0.5f, 0.25f, 0.125f, 1}));
  EXPECT_EQ(shininess, 32);
}

TEST_F(RenderState, SelectMatrixChoosesEachStack) {
  selectMatrix(MatrixStack::Projection);
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION);
  selectMatrix(MatrixStack::Texture);
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_TEXTURE);
  selectMatrix(MatrixStack::ModelView);
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(RenderState, MatrixOperationsActOnTheCurrentStack) {
  pushMatrix();
  translate({1, 2, 3});
  scale({2, 3, 4});
  expectMatrix(current(GL_MODELVIEW_MATRIX), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1});
  loadIdentity();
  rotate({0, 0, 1}, 90);
  scaleUniform(2);
  expectMatrix(current(GL_MODELVIEW_MATRIX), {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
  popMatrix();
  expectMatrix(current(GL_MODELVIEW_MATRIX), kIdentity, 0);

  selectMatrix(MatrixStack::Texture);
  scaleUniform(4);
  selectMatrix(MatrixStack::ModelView);
  resetTextureMatrix();
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
  expectMatrix(current(GL_TEXTURE_MATRIX), kIdentity, 0);
}

TEST_F(RenderState, ApplyOrientationPutsTheRowsIntoTheColumns) {
  translate({5, 6, 7});
  const Matrix before = current(GL_MODELVIEW_MATRIX);
  applyOrientation({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  expectMatrix(current(GL_MODELVIEW_MATRIX), before, 0);

  loadIdentity();
  // Right = +Y, forward = −X, up = +Z: the model's x axis goes to +Y.
  applyOrientation({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  expectMatrix(current(GL_MODELVIEW_MATRIX), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0);
}

TEST_F(RenderState, CameraCubeMatrixIsTheTransposedTurnedCamera) {
  glRotatef(30, 0, 1, 0);
  glTranslatef(1, 2, 3);
  const Matrix camera = current(GL_MODELVIEW_MATRIX);
  loadCameraCubeMatrix();
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
  expectMatrix(current(GL_MODELVIEW_MATRIX), camera, 0);

  glPushMatrix();
  glRotatef(-90, 1, 0, 0);
  const Matrix turned = current(GL_MODELVIEW_MATRIX);
  glPopMatrix();
  Matrix transposed;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) transposed[4 * i + j] = turned[4 * j + i];
  }
  expectMatrix(current(GL_TEXTURE_MATRIX), transposed, 0);
}

TEST_F(RenderState, TextureUnits) {
  useTextureUnit(1);
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

  resetTextureUnits();
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glExtensions().glActiveTextureARB(GL_TEXTURE1_ARB);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  setTextureEnvModulate();
  EXPECT_EQ(([] {
              GLint mode = 0;
              glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
              return mode;
            })(),
            GL_MODULATE);
  glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB);
}

GLint genMode(GLenum coordinate) {
  GLint mode = 0;
  glGetTexGeniv(coordinate, GL_TEXTURE_GEN_MODE, &mode);
  return mode;
}

TEST_F(RenderState, CoordinateGeneration) {
  setSphereMap(true);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
  EXPECT_EQ(genMode(GL_S), GL_SPHERE_MAP);
  EXPECT_EQ(genMode(GL_T), GL_SPHERE_MAP);
  setSphereMap(false);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));

  setCubeReflection(true);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  for (GLenum c : {GL_S, GL_T, GL_R}) EXPECT_EQ(genMode(c), GL_REFLECTION_MAP_ARB);
  for (GLenum c : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R}) EXPECT_TRUE(glIsEnabled(c));
  setCubeReflection(false);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  for (GLenum c : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R}) EXPECT_FALSE(glIsEnabled(c));
}

TEST_F(RenderState, ImmediateVertexAndTextureCoordinate) {
  texCoord({0.25f, 0.5f, 9});
  GLfloat coords[4];
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
  EXPECT_EQ(std::vector<GLfloat>(coords, coords + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0, 1}));

  // A point drawn through vertex() lands where its coordinates say.
  glPointSize(1);
  glColor3f(1, 1, 1);
  glBegin(GL_POINTS);
  vertex({0.5f, 0.5f, 0});
  glEnd();
  const int centre = testsupport::kGlTestSize * 3 / 4;
  EXPECT_EQ(testsupport::readPixels(centre, centre, 1, 1)[0], 255);
}

TEST_F(RenderState, OverlayIsAnEightHundredBySixHundredSpaceAndRestoresEverything) {
  glMatrixMode(GL_PROJECTION);
  glTranslatef(0, 0, -1);
  const Matrix projection = current(GL_PROJECTION_MATRIX);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(3, 0, 0);
  const Matrix modelview = current(GL_MODELVIEW_MATRIX);
  glDisable(GL_DEPTH_TEST);

  gfx::beginOverlay2D();
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
  expectMatrix(current(GL_MODELVIEW_MATRIX), kIdentity, 0);
  expectMatrix(current(GL_PROJECTION_MATRIX), {2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1});
  gfx::endOverlay2D();

  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
  expectMatrix(current(GL_MODELVIEW_MATRIX), modelview, 0);
  expectMatrix(current(GL_PROJECTION_MATRIX), projection, 0);
}

// A 2 × 2 texture: red, green (bottom row), blue, white (top row).
GLuint quadrantTexture() {
  const std::uint8_t texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}

std::array<int, 3> rgbAt(int x, int y) {
  const std::vector<std::uint8_t> p = testsupport::readPixels(x, y, 1, 1);
  return {p[0], p[1], p[2]};
}

TEST_F(RenderState, TexturedRectMapsTheTextureOntoTheRectangle) {
  const GLuint texture = quadrantTexture();
  glEnable(GL_TEXTURE_2D);
  gfx::beginOverlay2D();
  drawTexturedRect(0, 0, 800, 600, 0);  // the whole window
  gfx::endOverlay2D();
  const int low = testsupport::kGlTestSize / 4, high = testsupport::kGlTestSize * 3 / 4;
  EXPECT_EQ(rgbAt(low, low), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(rgbAt(high, low), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(rgbAt(low, high), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(rgbAt(high, high), (std::array<int, 3>{255, 255, 255}));

  // A row of four texels with an inset of 0.25 shows only the middle two;
  // the right half of the window, outside the rectangle, stays black.
  const std::uint8_t row[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, row);
  glClear(GL_COLOR_BUFFER_BIT);
  gfx::beginOverlay2D();
  drawTexturedRect(0, 0, 400, 600, 0.25f);
  gfx::endOverlay2D();
  EXPECT_EQ(rgbAt(2, low), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(rgbAt(testsupport::kGlTestSize / 2 - 3, low), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(rgbAt(high, low), (std::array<int, 3>{0, 0, 0}));
  glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace gfx
