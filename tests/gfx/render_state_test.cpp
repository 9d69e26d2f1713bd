/*
 * Tests the gfx render-state wrappers on the shared GL test window. Most tests draw a quad over
 * the whole window and read back the centre pixel; the rest read GL state and matrices back with
 * glGet. The fixture loads the extensions and requires multitexturing. TearDown turns off unit 1's
 * 2D texturing and resets GL state, so each test starts with identity matrices. The helpers build
 * nearest-filtered textures and cube maps and leave them bound, and the tests delete them.
 */
#include "gfx/render_state.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gfx/gl_extensions.h"
#include "support/gl_test_context.h"

namespace gfx {
namespace {

using Matrix = std::array<GLfloat, 16>;

// GL returns the 16 floats in column-major order, so elements 12 to 14 hold the translation.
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

// The tolerance defaults to 1e-5 for computed matrices; callers pass 0 where the matrix must come
// back exactly.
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
    // TextureUnitsAndTheirResetDecideWhichTexturesShow enables unit 1. Its 2D texturing is turned
    // off here, and unit 0 made active again, before the shared reset.
    glExtensions().glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB);
    testsupport::resetGlState();
  }
};

// ------------------------------------------------ what the state does to a picture
// Each state is checked by what it does to the pixels of a quad drawn over
// the whole window (identity matrices: depth -1 near to 1 far).

using Rgb = std::array<int, 3>;

Rgb rgbAt(int x, int y) {
  // Only the first three bytes of the pixel are used.
  const std::vector<std::uint8_t> p = testsupport::readPixels(x, y, 1, 1);
  return {p[0], p[1], p[2]};
}

Rgb centrePixel() { return rgbAt(testsupport::kGlTestSize / 2, testsupport::kGlTestSize / 2); }

// The default tolerance of 2 absorbs rounding when a float colour becomes an 8-bit value.
void expectRgb(const Rgb& shown, const Rgb& expected, const std::string& what, int tolerance = 2) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], expected[c], tolerance) << what << ", component " << c;
}

// The whole window at depth z; facing the viewer (counter-clockwise) or
// turned away from it.
void fillWindow(float z = 0, bool facingViewer = true) {
  const float x[4] = {-1, 1, 1, -1};
  const float y[4] = {-1, -1, 1, 1};
  // The normal points at the viewer, which the lighting and sphere-map tests rely on.
  glNormal3f(0, 0, 1);
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k) {
    // Reversing the order gives clockwise winding, which GL treats as a back face.
    const int i = facingViewer ? k : 3 - k;
    // Every vertex gets coordinate (0, 0), so a plain texture shows only its first texel, the
    // bottom-left one.
    glTexCoord2f(0, 0);
    glVertex3f(x[i], y[i], z);
  }
  glEnd();
}

void fillWindow(const maths::Vec3& rgb, float z = 0) {
  colorRgb(rgb);
  fillWindow(z);
}

// A texture of tightly packed RGB rows (bottom row first), sampled nearest,
// without mipmaps; left bound.
GLuint nearestTexture(int width, int height, const std::vector<std::uint8_t>& rgb) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // An alignment of 1 lets RGB rows whose length is not a multiple of four be read tightly.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  // The default minifying filter uses mipmaps, and this texture has none. Without NEAREST the
  // texture would be incomplete, and texturing would have no effect.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}

GLuint solidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return nearestTexture(1, 1, {r, g, b}); }

TEST_F(RenderState, BlendFunctionsMixTheColourIntoThePicture) {
  // Over (0.2, 0.4, 0.6), the colour (0.25, 0.5, 0.75) at alpha 0.5.
  struct Case {
    const char* name;
    std::function<void()> choose;
    bool blending;
    Rgb expected;
  };
  // Over (0.2, 0.4, 0.6) with colour (0.25, 0.5, 0.75) at alpha 0.5: additive red is 0.2 + 0.5 ×
  // 0.25 = 0.325 → 83; alpha red is 0.5 × 0.25 + 0.5 × 0.2 = 0.225 → 57; darken blue is 0.6 × (1 −
  // 0.75) = 0.15 → 38. With blending off only the colour shows, 0.25 → 64.
  const Case cases[] = {
      {"additive: picture + alpha × colour", blendAdditive, true, {83, 166, 249}},
      {"alpha: mixed by alpha", blendAlpha, true, {57, 115, 172}},
      {"multiplicative: picture × colour", blendMultiplicative, true, {13, 51, 115}},
      {"darken: picture × (1 - colour)", blendDarken, true, {38, 51, 38}},
      {"blending off: the colour", blendAdditive, false, {64, 128, 191}},
  };
  for (const Case& c : cases) {
    // Clearing again for each case restores the picture underneath, so no case blends onto an
    // earlier result.
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    c.choose();
    // The blend choice is made first and blending switched on or off after it, so the last case
    // keeps the additive function while blending is off.
    setBlending(c.blending);
    colorWithAlpha({0.25f, 0.5f, 0.75f}, 0.5f);
    fillWindow();
    expectRgb(centrePixel(), c.expected, c.name);
  }
}

TEST_F(RenderState, DepthTestWriteAndFunctionDecideWhatDrawsOver) {
  const maths::Vec3 red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
  setDepthTest(true);
  depthFunctionLess();
  fillWindow(red, 0);
  fillWindow(green, 0);
  // Depth runs from −1 near to 1 far, so under LESS a second quad at the same depth fails the
  // test.
  expectRgb(centrePixel(), {255, 0, 0}, "less: the same depth does not draw over");
  depthFunctionLessEqual();
  fillWindow(green, 0);
  expectRgb(centrePixel(), {0, 255, 0}, "less or equal: the same depth draws over");
  // At 0.5 the blue quad lies behind the green one at 0.
  fillWindow(blue, 0.5f);
  expectRgb(centrePixel(), {0, 255, 0}, "farther is hidden");
  setDepthTest(false);
  fillWindow(blue, 0.5f);
  expectRgb(centrePixel(), {0, 0, 255}, "without the test farther draws over");

  // What is drawn without depth writes hides nothing drawn later.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  setDepthTest(true);
  depthFunctionLess();
  setDepthWrite(false);
  // Red is nearer but writes no depth, so green at 0.5 still passes the test and covers it.
  fillWindow(red, -0.5f);
  setDepthWrite(true);
  fillWindow(green, 0.5f);
  expectRgb(centrePixel(), {0, 255, 0}, "a surface drawn without depth writes");
  // Green wrote depth 0.5, so blue at 0.7 is hidden.
  fillWindow(blue, 0.7f);
  expectRgb(centrePixel(), {0, 255, 0}, "a surface drawn with depth writes");
}

TEST_F(RenderState, AlphaTestDropsTheFaintestFragments) {
  struct Case {
    bool test;
    float alpha;
    bool drawn;
  };
  // As these cases show, the alpha test's cut-off lies between 0.35 and 0.45; with the test off,
  // even alpha 0.05 draws.
  for (const Case& c : {Case{true, 0.35f, false}, Case{true, 0.45f, true}, Case{false, 0.05f, true}}) {
    glClear(GL_COLOR_BUFFER_BIT);
    setAlphaTest(c.test);
    colorWithAlpha({1, 1, 1}, c.alpha);
    fillWindow();
    expectRgb(centrePixel(), c.drawn ? Rgb{255, 255, 255} : Rgb{0, 0, 0},
              std::string(c.test ? "alpha test on" : "alpha test off") + ", alpha " + std::to_string(c.alpha));
  }
}

TEST_F(RenderState, CullingHidesSurfacesTurnedAway) {
  struct Case {
    bool culling, facingViewer, drawn;
  };
  for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
    glClear(GL_COLOR_BUFFER_BIT);
    setCulling(c.culling);
    colorWhite();
    fillWindow(0, c.facingViewer);
    expectRgb(centrePixel(), c.drawn ? Rgb{255, 255, 255} : Rgb{0, 0, 0},
              std::string(c.culling ? "culling" : "no culling") + (c.facingViewer ? ", facing" : ", turned away"));
  }
}

TEST_F(RenderState, LightingShadesTheMaterialByTheLightsThatAreOn) {
  // With colour material off, the quad's glColor is ignored while lighting is on, and only the
  // material decides the shade.
  glDisable(GL_COLOR_MATERIAL);
  // Ambient white, diffuse green: the ambient light greys it, light 0 (white,
  // straight ahead) adds the green.
  setMaterial({{0, 0.5f, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 0});
  setAmbientLight(0.25f);
  // Light 1 is switched off so that light 0 is the only light that can add to the shade.
  setLight(1, false);
  struct Case {
    const char* what;
    bool lighting, light0;
    Rgb expected;
  };
  const Case cases[] = {
      {"ambient light only", true, false, {64, 64, 64}},
      {"ambient and light 0", true, true, {64, 191, 64}},
      {"lighting off: the colour", false, true, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    setLighting(c.lighting);
    setLight(0, c.light0);
    fillWindow({1, 0, 0});
    expectRgb(centrePixel(), c.expected, c.what);
  }
  // The model's ambient light is set back to zero so that later tests are not greyed.
  setAmbientLight(0);
}

TEST_F(RenderState, TextureUnitsAndTheirResetDecideWhichTexturesShow) {
  resetTextureUnits();
  const GLuint yellow = solidTexture(255, 255, 0);
  colorWhite();
  // The white colour is modulated by unit 0's yellow texel.
  fillWindow();
  expectRgb(centrePixel(), {255, 255, 0}, "unit 0's texture");
  setTexture2D(false);
  fillWindow();
  expectRgb(centrePixel(), {255, 255, 255}, "texturing off: the colour");
  setTexture2D(true);

  useTextureUnit(1);
  const GLuint cyan = solidTexture(0, 255, 255);
  fillWindow();
  // Yellow (1, 1, 0) times cyan (0, 1, 1) gives green, which shows that unit 1's texture applies
  // on top of unit 0.
  expectRgb(centrePixel(), {0, 255, 0}, "unit 1 modulates unit 0");
  resetTextureUnits();
  fillWindow();
  expectRgb(centrePixel(), {255, 255, 0}, "after the reset unit 0 alone");

  // Unit 1 turned on behind the functions' back is off again after the reset.
  glExtensions().glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB);
  // The reset must also switch off unit 1 when unit 1 was enabled without going through these
  // functions.
  resetTextureUnits();
  fillWindow();
  expectRgb(centrePixel(), {255, 255, 0}, "unit 1 enabled directly, then the reset");

  // A unit left replacing the colour multiplies it again.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  fillWindow({0.5f, 0.5f, 0.5f});
  expectRgb(centrePixel(), {255, 255, 0}, "replacing");
  setTextureEnvModulate();
  fillWindow({0.5f, 0.5f, 0.5f});
  expectRgb(centrePixel(), {128, 128, 0}, "modulating");

  const GLuint ids[2] = {yellow, cyan};
  glDeleteTextures(2, ids);
}

// A 4 × 4 texture: the middle 2 × 2 texels green, the rim red.
GLuint rimmedTexture() {
  std::vector<std::uint8_t> texels;
  // Rows are stored bottom row first, so texel (0, 0), which fillWindow's coordinates select, is
  // red rim.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool middle = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      texels.insert(texels.end(), {std::uint8_t(middle ? 0 : 255), std::uint8_t(middle ? 255 : 0), 0});
    }
  }
  return nearestTexture(4, 4, texels);
}

TEST_F(RenderState, SphereMapTakesTheCoordinatesFromTheSurfaceNormal) {
  // Facing the eye, the sphere map looks up the middle of the texture,
  // whatever coordinates the vertices give (here the rim's corner).
  const GLuint texture = rimmedTexture();
  setTexture2D(true);
  colorWhite();
  // For a normal facing the eye, sphere mapping generates coordinates at the middle of the
  // texture, where the texels are green.
  setSphereMap(true);
  fillWindow();
  expectRgb(centrePixel(), {0, 255, 0}, "sphere map");
  const int corner = testsupport::kGlTestSize / 8;
  expectRgb(rgbAt(corner, corner), {0, 255, 0}, "sphere map near a corner");
  setSphereMap(false);
  fillWindow();
  // Without generated coordinates, the vertices' (0, 0) selects the red corner texel.
  expectRgb(centrePixel(), {255, 0, 0}, "the vertices' own coordinates");
  glDeleteTextures(1, &texture);
}

// A 2 × 2 cube map made through createCubeMap, face k (in its order +x, -x,
// +y, -y, +z, -z) grey step × (k + 1).
std::uint32_t greyCubeMap(int step) {
  // Each face is side × side × 3 RGB bytes. The pointer array passes the six faces to
  // createCubeMap in GL's face order.
  std::vector<std::uint8_t> faces[6];
  const std::uint8_t* pixels[6];
  for (int k = 0; k < 6; ++k) {
    faces[k].assign(2 * 2 * 3, static_cast<std::uint8_t>(step * (k + 1)));
    pixels[k] = faces[k].data();
  }
  return createCubeMap(2, pixels);
}

TEST_F(RenderState, CubeReflectionShowsTheFaceTheViewBouncesTo) {
  // Six faces of their own grey; a surface facing the eye two units away
  // reflects the view back behind the eye: the +z face.
  const std::uint32_t cube = greyCubeMap(40);
  glMatrixMode(GL_PROJECTION);
  // The projection keeps depths from 0.5 to 10 in front of the eye, so the quad, moved to z = −2,
  // is drawn.
  glOrtho(-1, 1, -1, 1, 0.5, 10);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 0, -2);
  colorWhite();
  setCubeReflection(true);
  fillWindow();
  expectRgb(centrePixel(), {200, 200, 200}, "the +z face");
  setCubeReflection(false);
  fillWindow();
  expectRgb(centrePixel(), {255, 255, 255}, "reflection off: the colour");
  GLuint id = cube;
  glDeleteTextures(1, &id);
}

TEST_F(RenderState, ColoursAndMaterial) {
  GLfloat colour[4];
  colorWithAlpha({0.25f, 0.5f, 0.75f}, 0.125f);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 0.125f}));
  // colorRgb always sets alpha to 1.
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
  // Only three specular components are given, so the fourth reads back as 1.
  EXPECT_EQ(std::vector<GLfloat>(specular, specular + 4), (std::vector<GLfloat>{0.5f, 0.25f, 0.125f, 1}));
  EXPECT_EQ(shininess, 32);
}

TEST_F(RenderState, MaterialLightsAndViewport) {
  const Material material = {{1, 0.5f, 0.25f, 1}, {0.1f, 0.2f, 0.3f, 0}, {0.009f, 0.009f, 0.001f, 1}, 56.5f};
  setMaterial(material);
  // setMaterial must set both front and back faces to the same values.
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    GLfloat diffuse[4], ambient[4], specular[4], shininess = 0;
    glGetMaterialfv(face, GL_DIFFUSE, diffuse);
    glGetMaterialfv(face, GL_AMBIENT, ambient);
    glGetMaterialfv(face, GL_SPECULAR, specular);
    glGetMaterialfv(face, GL_SHININESS, &shininess);
    EXPECT_EQ(std::vector<GLfloat>(diffuse, diffuse + 4), (std::vector<GLfloat>{1, 0.5f, 0.25f, 1})) << face;
    EXPECT_EQ(std::vector<GLfloat>(ambient, ambient + 4), (std::vector<GLfloat>{0.1f, 0.2f, 0.3f, 0})) << face;
    EXPECT_EQ(std::vector<GLfloat>(specular, specular + 4), (std::vector<GLfloat>{0.009f, 0.009f, 0.001f, 1}))
        << face;
    EXPECT_EQ(shininess, 56.5f) << face;
  }

  // The light's position and direction go through the model-view matrix.
  glTranslatef(1, 2, 3);
  // GL transforms a light's position and direction by the model-view matrix at the moment they are
  // set: (10, 20, 30) becomes (11, 22, 33); the translation leaves the direction unchanged.
  placeSpotLight(1, {10, 20, 30}, {0, 0, -1});
  // Resetting the matrix afterwards changes nothing in the stored light, which is already in eye
  // coordinates.
  glLoadIdentity();
  GLfloat position[4], direction[3];
  glGetLightfv(GL_LIGHT1, GL_POSITION, position);
  glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);
  EXPECT_EQ(std::vector<GLfloat>(position, position + 4), (std::vector<GLfloat>{11, 22, 33, 1}));
  EXPECT_EQ(std::vector<GLfloat>(direction, direction + 3), (std::vector<GLfloat>{0, 0, -1}));
  setAmbientLight(0.2f);
  GLfloat ambient[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  EXPECT_EQ(std::vector<GLfloat>(ambient, ambient + 4), (std::vector<GLfloat>{0.2f, 0.2f, 0.2f, 1}));
  setAmbientLight(0);

  setViewport(3, 4, 50, 60);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 50, 60}));
}

TEST_F(RenderState, PerspectiveAndLookAt) {
  selectMatrix(MatrixStack::Projection);
  // loadPerspective loads the projection matrix, replacing this translation instead of multiplying
  // onto it.
  translate({1, 2, 3});  // replaced, not multiplied
  selectMatrix(MatrixStack::ModelView);
  loadPerspective(90, 2, 1, 3);
  // Although ModelView was selected, loadPerspective leaves the projection stack current.
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION);
  // Cotangent of 45 degrees over the aspect, and the near and far planes
  // at depth −1 and +1.
  expectMatrix(current(GL_PROJECTION_MATRIX), {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0});
  selectMatrix(MatrixStack::ModelView);

  // From (0, 5, 0) toward the origin with +Z up: world −Y is the view
  // direction (eye −Z), +Z is eye +Y and +X eye −X; multiplied onto what
  // the matrix held.
  translate({1, 0, 0});
  lookAt({0, 5, 0}, {0, 0, 0}, {0, 0, 1});
  // The eye offset turns into R · (0, −5, 0) = (0, 0, −5); the earlier (1, 0, 0) added to it gives
  // the last column (1, 0, −5, 1).
  expectMatrix(current(GL_MODELVIEW_MATRIX), {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, -5, 1});
}

TEST_F(RenderState, TextureCreation) {
  struct Case {
    PixelLayout layout;
    std::vector<std::uint8_t> firstPixel;
    std::array<int, 4> readBack;  // R, G, B, A (grey reads back as R only)
    GLint components;
  };
  // BGR and BGRA input are swapped back into RGB order on upload. Grey reads back in red only,
  // with alpha 255.
  const Case cases[] = {
      {PixelLayout::Rgb, {10, 20, 30}, {10, 20, 30, 255}, 3},
      {PixelLayout::Bgr, {10, 20, 30}, {30, 20, 10, 255}, 3},
      {PixelLayout::Rgba, {10, 20, 30, 40}, {10, 20, 30, 40}, 4},
      {PixelLayout::Bgra, {10, 20, 30, 40}, {30, 20, 10, 40}, 4},
      {PixelLayout::Grey, {90}, {90, 0, 0, 255}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    // A 3 × 2 picture: rows of an odd number of bytes, tightly packed.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 6; ++i) pixels.insert(pixels.end(), c.firstPixel.begin(), c.firstPixel.end());
    for (MinFilter filter : {MinFilter::Trilinear, MinFilter::Linear}) {
      // A 3 × 2 picture is not a power of two; the 4 × 2 readback buffer below matches the size it
      // is built at. Because the picture is solid, the first texel keeps its colour.
      const std::uint32_t name = createMipmappedTexture(c.layout, 3, 2, pixels.data(), filter);
      ASSERT_NE(name, 0u);
      EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name)) << "left bound";
      std::vector<std::uint8_t> texels(4 * 4 * 2);  // mipmaps are built from a power-of-two size
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
      // A tolerance of 1 absorbs rounding from rescaling to the power-of-two size.
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(texels[i], c.readBack[i], 1) << "component " << i;
      GLint components = 0, minFilter = 0, magFilter = 0, levelOneWidth = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &components);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOneWidth);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
      EXPECT_EQ(components, c.components);
      EXPECT_GT(levelOneWidth, 0) << "mipmaps were built";
      EXPECT_EQ(minFilter, filter == MinFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
      EXPECT_EQ(magFilter, GL_LINEAR);
      GLuint id = name;
      glDeleteTextures(1, &id);
    }
  }

  const std::uint32_t cube = greyCubeMap(30);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(cube)) << "left bound";
  for (int k = 0; k < 6; ++k) {
    std::vector<std::uint8_t> face(2 * 2 * 4);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + k, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
    EXPECT_EQ(face[0], 30 * (k + 1)) << "face " << k;
  }
  GLint wrap = 0, generate = 0;
  // The cube map's R coordinate wraps with REPEAT, and the driver generates its mipmaps.
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrap);
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP_SGIS, &generate);
  EXPECT_EQ(wrap, GL_REPEAT);
  EXPECT_EQ(generate, GL_TRUE);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP)) << "creating is not enabling";
  // Binding 0 unbinds the cube map, as the query shows.
  bindCubeMap(0);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_CUBE_MAP), 0);
  GLuint id = cube;
  glDeleteTextures(1, &id);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Power-of-two pictures and cube faces get every level down to 1 × 1, each
// halved from the one before.
TEST_F(RenderState, MipmapLevelsAreHalvedFromThePicture) {
  // 4 × 4 RGB: the left half 0, the right half 200, the bottom right texel 40.
  std::vector<std::uint8_t> pixels(4 * 4 * 3, 0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 2; x < 4; ++x) {
      for (int c = 0; c < 3; ++c) pixels[(y * 4 + x) * 3 + c] = 200;
    }
  }
  for (int c = 0; c < 3; ++c) pixels[(3 * 4 + 3) * 3 + c] = 40;
  // The red of every texel of a level, row by row (the grey is the same in
  // all three).
  auto level = [](GLenum target, int n, int side) {
    // Pack alignment 1 is needed because a 2 × 2 RGB level has 6-byte rows. Only every third byte,
    // the red, is kept.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(side) * side * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, n, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    std::vector<int> red;
    for (std::size_t i = 0; i < texels.size(); i += 3) red.push_back(texels[i]);
    return red;
  };

  const std::uint32_t name = createMipmappedTexture(PixelLayout::Rgb, 4, 4, pixels.data(), MinFilter::Trilinear);
  // Level 1 (2 × 2): 0, 200 on top; 0, (200 × 3 + 40 + 2) / 4 = 160 below. Level 2: (0 + 200 + 0 + 160 + 2) / 4.
  EXPECT_EQ(level(GL_TEXTURE_2D, 1, 2), (std::vector<int>{0, 200, 0, 160}));
  EXPECT_EQ(level(GL_TEXTURE_2D, 2, 1), (std::vector<int>{90}));

  // The same picture goes to all six faces, so level 2 of every face must equal the 2D texture's
  // value of 90.
  const std::uint8_t* faces[6] = {pixels.data(), pixels.data(), pixels.data(),
                                  pixels.data(), pixels.data(), pixels.data()};
  const std::uint32_t cube = createCubeMap(4, faces);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(level(GL_TEXTURE_CUBE_MAP_POSITIVE_X + k, 2, 1), (std::vector<int>{90})) << "face " << k;
  }

  GLuint ids[2] = {name, cube};
  glDeleteTextures(2, ids);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderState, MatrixOperationsActOnTheCurrentStack) {
  pushMatrix();
  translate({1, 2, 3});
  scale({2, 3, 4});
  // The translation sits in elements 12 to 14 and the scale on the diagonal, because translate is
  // applied before scale.
  expectMatrix(current(GL_MODELVIEW_MATRIX), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1});
  loadIdentity();
  rotate({0, 0, 1}, 90);
  scaleUniform(2);
  // A 90-degree turn about z maps x to y and y to −x; times 2 this gives columns (0, 2, 0) and
  // (−2, 0, 0).
  expectMatrix(current(GL_MODELVIEW_MATRIX), {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
  popMatrix();
  // popMatrix restores the pushed identity exactly.
  expectMatrix(current(GL_MODELVIEW_MATRIX), kIdentity, 0);

  selectMatrix(MatrixStack::Texture);
  scaleUniform(4);
  selectMatrix(MatrixStack::ModelView);
  // resetTextureMatrix sets the texture matrix back to identity and leaves the model-view stack
  // current, as it found it.
  resetTextureMatrix();
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
  expectMatrix(current(GL_TEXTURE_MATRIX), kIdentity, 0);
}

TEST_F(RenderState, ApplyOrientationPutsTheRowsIntoTheColumns) {
  translate({5, 6, 7});
  const Matrix before = current(GL_MODELVIEW_MATRIX);
  // Standard axes leave the matrix exactly as it was, so applyOrientation multiplies onto the
  // current matrix.
  applyOrientation({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  expectMatrix(current(GL_MODELVIEW_MATRIX), before, 0);

  loadIdentity();
  // Right = +Y, forward = −X, up = +Z: the model's x axis goes to +Y.
  applyOrientation({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  // Right, forward and up become the first three columns in that order, so (0, 1, 0), (−1, 0, 0),
  // (0, 0, 1) appear as columns one to three.
  expectMatrix(current(GL_MODELVIEW_MATRIX), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0);
}

TEST_F(RenderState, CameraCubeMatrixIsTheTransposedTurnedCamera) {
  glRotatef(30, 0, 1, 0);
  glTranslatef(1, 2, 3);
  const Matrix camera = current(GL_MODELVIEW_MATRIX);
  loadCameraCubeMatrix();
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
  // The model-view matrix and the current stack are left as they were.
  expectMatrix(current(GL_MODELVIEW_MATRIX), camera, 0);

  glPushMatrix();
  glRotatef(-90, 1, 0, 0);
  const Matrix turned = current(GL_MODELVIEW_MATRIX);
  glPopMatrix();
  Matrix transposed;
  for (int i = 0; i < 4; ++i) {
    // Builds the transpose of the turned camera in column-major storage, which is what the texture
    // matrix must hold.
    for (int j = 0; j < 4; ++j) transposed[4 * i + j] = turned[4 * j + i];
  }
  expectMatrix(current(GL_TEXTURE_MATRIX), transposed, 0);
}

TEST_F(RenderState, ImmediateVertexAndTextureCoordinate) {
  texCoord({0.25f, 0.5f, 9});
  GLfloat coords[4];
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
  // texCoord passes only the first two components; r and q read back as GL's defaults 0 and 1.
  EXPECT_EQ(std::vector<GLfloat>(coords, coords + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0, 1}));

  // A point drawn through vertex() lands where its coordinates say.
  glPointSize(1);
  glColor3f(1, 1, 1);
  glBegin(GL_POINTS);
  // Under identity matrices, (0.5, 0.5) lands three quarters of the way across and up the window.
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
  // The overlay projection maps 0 to 800 and 0 to 600 onto −1 to 1: the scale is 2/800 and 2/600,
  // the shift is −1, and z is negated.
  expectMatrix(current(GL_PROJECTION_MATRIX), {2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1});
  gfx::endOverlay2D();

  // After endOverlay2D the depth test is on, although it was off before beginOverlay2D.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
  // Both matrices come back exactly as they were before the overlay.
  expectMatrix(current(GL_MODELVIEW_MATRIX), modelview, 0);
  expectMatrix(current(GL_PROJECTION_MATRIX), projection, 0);
}

// A 2 × 2 texture: red, green (bottom row), blue, white (top row).
GLuint quadrantTexture() { return nearestTexture(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}); }

TEST_F(RenderState, TexturedRectMapsTheTextureOntoTheRectangle) {
  const GLuint texture = quadrantTexture();
  glEnable(GL_TEXTURE_2D);
  gfx::beginOverlay2D();
  // The rectangle covers the whole 800 × 600 overlay space. The bottom row of the texture is red
  // and green, so red shows at bottom left.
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
  // Replaces the bound texture's image with a row of four texels, keeping its nearest filters.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, row);
  glClear(GL_COLOR_BUFFER_BIT);
  gfx::beginOverlay2D();
  // The 400-unit width is the left half of the window; the inset of 0.25 maps coordinates 0.25 to
  // 0.75, which hold the green and blue texels.
  drawTexturedRect(0, 0, 400, 600, 0.25f);
  gfx::endOverlay2D();
  EXPECT_EQ(rgbAt(2, low), (std::array<int, 3>{0, 255, 0}));
  // Just left of the window's middle is the last texel the inset keeps, blue.
  EXPECT_EQ(rgbAt(testsupport::kGlTestSize / 2 - 3, low), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(rgbAt(high, low), (std::array<int, 3>{0, 0, 0}));
  glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace gfx
