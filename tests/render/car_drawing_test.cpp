// The car passes against a real context: what an invisible car draws, the
// wheel and car transforms, the per-frame visibility and light sampling,
// the state the passes leave behind, and loading cars from description
// files.
#include "render/car_drawing.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "maths/frustum.h"
#include "maths/matrix4.h"
#include "content/content_constants.h"
#include "data/data_file.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"
#include "data/image_jpeg.h"
#include "data/texture.h"
#include "formats/content_fixtures.h"
#include "formats/test_archive.h"
#include "gfx/frustum_gl.h"
#include "gfx/gl_extensions.h"
#include "gfx/render_state.h"
#include "gfx/scene_state.h"
#include "support/gl_test_context.h"

namespace render {
namespace {

using testsupport::kGlTestSize;

// A flat quad in the XY plane of the current (model) frame.
GLuint quadList(float x0, float y0, float x1, float y1) {
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glVertex3f(x0, y0, 0);
  glVertex3f(x1, y0, 0);
  glVertex3f(x1, y1, 0);
  glVertex3f(x0, y1, 0);
  glEnd();
  glEndList();
  return list;
}

// Every car back to its construction values and the shared resources empty.
void resetCars() {
  for (Car& car : cars()) car = Car();
  CarResources& r = carResources();
  for (CompiledMesh* part : {&r.tyres, &r.rims, &r.helmet}) *part = CompiledMesh();
  r.lightMap = LightMap();
  for (int k = 0; k < kBodyKindCount; ++k) r.bodies[k] = r.shells[k] = CompiledMesh();
  for (data::Texture* t : {&r.shadowTexture, &r.illumination, &r.tyreTexture, &r.rimTexture, &r.chrome,
                           &r.specularLevel}) {
    t->id = 0;
  }
  r.environment.id = 0;
}

class CarDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    gfx::loadExtensions();
    ASSERT_TRUE(gfx::multitextureAvailable());
    resetCars();
    lookDown();
  }
  // Looking down on the ground: world x to the right, y up the picture,
  // 2 × 2 world units across the window.
  static void lookDown() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // The lights, material tracking and light model of the saver's scene,
  // still looking down on the ground.
  static void lightLikeTheScene() {
    gfx::initSceneState();
    lookDown();
    gfx::setSpecular({0, 0, 0});
  }
  void TearDown() override {
    for (GLuint list : lists_) glDeleteLists(list, 1);
    for (GLuint texture : textures_) glDeleteTextures(1, &texture);
    resetCars();
    testsupport::resetGlState();
  }

  // A texture of one colour, or (with `border`) of `border` with the
  // middle 2 × 2 of its 4 × 4 texels `rgb`; bilinear, no mipmaps used.
  std::uint32_t makeTexture(std::array<std::uint8_t, 3> rgb, const std::array<std::uint8_t, 3>* border = nullptr) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const bool middle = x >= 1 && x <= 2 && y >= 1 && y <= 2;
        const std::array<std::uint8_t, 3>& c = border && !middle ? *border : rgb;
        pixels.insert(pixels.end(), c.begin(), c.end());
      }
    }
    textures_.push_back(gfx::createMipmappedTexture(gfx::PixelLayout::Rgb, 4, 4, pixels.data(), gfx::MinFilter::Linear));
    return textures_.back();
  }
  std::uint32_t makeCubeMap(std::uint8_t level) {
    const std::vector<std::uint8_t> face(4 * 4 * 3, level);
    const std::uint8_t* faces[6] = {face.data(), face.data(), face.data(), face.data(), face.data(), face.data()};
    textures_.push_back(gfx::createCubeMap(4, faces));
    return textures_.back();
  }

  GLuint makeQuad(float x0, float y0, float x1, float y1) {
    lists_.push_back(quadList(x0, y0, x1, y1));
    return lists_.back();
  }

  // Car 0 at the origin heading +Y, with a shadow square of ±0.3 world
  // units and every other part a quad beside it.
  Car& dressCarZero() {
    Car& car = cars()[0];
    car.shadowList = makeQuad(-100, -100, 100, 100);         // ±0.3 at the shadow's scale
    car.bodyList = makeQuad(400, -100, 800, 100);            // 0.44 … 0.88 to the right
    car.shellList = makeQuad(400, -100, 800, 100);
    CarResources& r = carResources();
    r.tyres.list = makeQuad(-40, -40, 40, 40);
    r.rims.list = makeQuad(-40, -40, 40, 40);
    r.helmet.list = makeQuad(-40, -40, 40, 40);
    car.cornerLight[0] = car.cornerLight[1] = car.cornerLight[2] = car.cornerLight[3] = 1;
    car.centreLight = 1;
    return car;
  }

 private:
  std::vector<GLuint> lists_;
  std::vector<GLuint> textures_;
};

// Pixels that differ from black, split by whether they lie inside the
// window-pixel square [lo, hi).
struct Changed {
  int inside = 0;
  int outside = 0;
};
Changed changedPixels(int lo, int hi) {
  const std::vector<std::uint8_t> pixels = testsupport::readPixels(0, 0, kGlTestSize, kGlTestSize);
  Changed changed;
  for (int y = 0; y < kGlTestSize; ++y) {
    for (int x = 0; x < kGlTestSize; ++x) {
      const std::uint8_t* p = &pixels[(y * kGlTestSize + x) * 4];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      const bool in = x >= lo && x < hi && y >= lo && y < hi;
      (in ? changed.inside : changed.outside) += 1;
    }
  }
  return changed;
}

int depthWrittenPixels() {
  std::vector<GLfloat> depth(kGlTestSize * kGlTestSize);
  glReadPixels(0, 0, kGlTestSize, kGlTestSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  int written = 0;
  for (GLfloat d : depth) written += d < 1.0f;
  return written;
}

// The shadow square ±0.3 world units covers window pixels 89.6 … 166.4.
constexpr int kShadowLo = 89;
constexpr int kShadowHi = 167;

TEST_F(CarDrawing, AnInvisibleCarDrawsItsShadowAndNothingElse) {
  Car& car = dressCarZero();
  car.visible = false;
  drawCars();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const Changed changed = changedPixels(kShadowLo, kShadowHi);
  EXPECT_GT(changed.inside, 70 * 70) << "the shadow is drawn";
  EXPECT_EQ(changed.outside, 0) << "no body, wheel or helmet";
  EXPECT_EQ(depthWrittenPixels(), 0) << "the shadow writes no depth";
}

TEST_F(CarDrawing, AVisibleCarDrawsItsPartsAndWritesDepth) {
  Car& car = dressCarZero();
  car.visible = true;
  drawCars();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const Changed changed = changedPixels(kShadowLo, kShadowHi);
  // The body at 0.44 … 0.88 world units right of the car is about
  // 56 × 26 pixels; the tyres at the hubs reach outside the shadow too.
  EXPECT_GT(changed.outside, 56 * 20);
  EXPECT_GT(depthWrittenPixels(), 56 * 20);
}

TEST_F(CarDrawing, ShadowsAreDrawnOverTheSceneWithoutDepthTest) {
  // Something nearer than the ground already covers the shadow's place:
  // the shadow is still drawn over it (depth test off), blended.
  glEnable(GL_DEPTH_TEST);
  glColor4f(0, 0, 1, 1);
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, 5);
  glVertex3f(1, -1, 5);
  glVertex3f(1, 1, 5);
  glVertex3f(-1, 1, 5);
  glEnd();
  glColor4f(1, 1, 1, 0.5f);
  Car& car = dressCarZero();
  car.visible = false;
  drawCars();
  const std::vector<std::uint8_t> centre = testsupport::readPixels(128, 128, 1, 1);
  EXPECT_NEAR(centre[0], 128, 2) << "half of white over blue";
  EXPECT_NEAR(centre[2], 255, 2);
  const std::vector<std::uint8_t> corner = testsupport::readPixels(10, 10, 1, 1);
  EXPECT_EQ(corner[0], 0);
  EXPECT_EQ(corner[2], 255);
}

TEST_F(CarDrawing, LeavesTheDocumentedEndState) {
  Car& car = dressCarZero();
  car.visible = true;
  drawCars();
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean depthMask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_TRUE(depthMask);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 1);
  EXPECT_FLOAT_EQ(colour[3], 1);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  gfx::glExtensions().glActiveTextureARB(GL_TEXTURE1_ARB);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
  gfx::glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  GLfloat modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  EXPECT_EQ(modelview[0], 1);
  EXPECT_EQ(modelview[12], 0) << "every push is popped";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Only one part of car 0 has a mesh; the others draw nothing.
enum class Part { Body, Shell, Tyre, Rim, Helmet };

void keepOnly(Car& car, Part part) {
  CarResources& r = carResources();
  if (part != Part::Body) car.bodyList = 0;
  if (part != Part::Shell) car.shellList = 0;
  if (part != Part::Tyre) r.tyres.list = 0;
  if (part != Part::Rim) r.rims.list = 0;
  if (part != Part::Helmet) r.helmet.list = 0;
  car.shadowList = 0;
}

TEST_F(CarDrawing, TheChromeAndRimPassesWriteNoDepth) {
  struct Case {
    const char* part;
    Part only;
    bool writesDepth;
  };
  const Case cases[] = {
      {"body", Part::Body, true},  {"chrome shell", Part::Shell, false}, {"tyre", Part::Tyre, true},
      {"rim", Part::Rim, false},   {"helmet", Part::Helmet, true},
  };
  lightLikeTheScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Car& car = dressCarZero();
    car.visible = true;
    keepOnly(car, c.only);
    drawCars();
    EXPECT_GT(changedPixels(0, 0).outside, 0) << "the part is drawn";
    EXPECT_EQ(depthWrittenPixels() > 0, c.writesDepth);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(CarDrawing, TheChromeShellIsAddedToWhatLiesBelow) {
  // Additive: over a grey background the shell's pixels are exactly the
  // grey brighter than over black (alpha blending would hide the
  // background, a multiplying blend would scale it).
  lightLikeTheScene();
  CarResources& r = carResources();
  r.environment.id = makeCubeMap(60);
  r.illumination.id = makeTexture({255, 255, 255});
  std::vector<std::uint8_t> over[2];
  const float background[2] = {0, 0.2f};
  for (int k = 0; k < 2; ++k) {
    glClearColor(background[k], background[k], background[k], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Car& car = dressCarZero();
    car.visible = true;
    keepOnly(car, Part::Shell);
    gfx::setSpecular({0, 0, 0});
    drawCars();
    over[k] = testsupport::readPixels(0, 0, kGlTestSize, kGlTestSize);
  }
  glClearColor(0, 0, 0, 1);
  int shellPixels = 0;
  for (std::size_t i = 0; i < over[0].size(); i += 4) {
    if (over[0][i] == 0 && over[0][i + 1] == 0 && over[0][i + 2] == 0) continue;
    ++shellPixels;
    for (int c = 0; c < 3; ++c) ASSERT_NEAR(over[1][i + c] - over[0][i + c], 51, 2) << "pixel " << i / 4;
  }
  EXPECT_GT(shellPixels, 56 * 20) << "the shell reflects the environment";
}

TEST_F(CarDrawing, TheHelmetsChromeIsSphereMappedAndAdded) {
  // The chrome picture is green in the middle and red at its border. The
  // helmet mesh has no texture coordinates of its own (all 0, 0: red);
  // sphere mapping a face that looks at the eye reads the middle (green).
  // The painted helmet is black, so all colour comes from the chrome pass.
  lightLikeTheScene();
  CarResources& r = carResources();
  const std::array<std::uint8_t, 3> red = {255, 0, 0};
  r.chrome.id = makeTexture({0, 255, 0}, &red);
  r.specularLevel.id = makeTexture({255, 255, 255});
  Car& car = dressCarZero();
  car.visible = true;
  car.helmet.id = makeTexture({0, 0, 0});
  car.centreLight = 0.5f;  // no specular highlight on the paint
  keepOnly(car, Part::Helmet);
  glTexCoord2f(0, 0);
  glTranslatef(0, 0, -5);  // the eye looks at the helmet down −Z
  drawCars();
  const std::vector<std::uint8_t> pixels = testsupport::readPixels(0, 0, kGlTestSize, kGlTestSize);
  int green = 0, other = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    if (pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0) continue;
    const bool isGreen = pixels[i + 1] > 100 && pixels[i] < 20 && pixels[i + 2] < 20;
    (isGreen ? green : other) += 1;
  }
  EXPECT_GT(green, 20);
  EXPECT_EQ(other, 0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S)) << "sphere mapping is turned off again";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

maths::Matrix4 currentModelview() {
  maths::Matrix4 m;
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

void expectColumn(const maths::Matrix4& m, int column, const maths::Vec3& expected, const std::string& label) {
  EXPECT_NEAR(m[column * 4 + 0], expected.x, 1e-4) << label;
  EXPECT_NEAR(m[column * 4 + 1], expected.y, 1e-4) << label;
  EXPECT_NEAR(m[column * 4 + 2], expected.z, 1e-4) << label;
}

TEST_F(CarDrawing, WheelsSteerTurnRoundAndSpin) {
  Car car;
  car.pose.value = 30;           // steering, degrees
  car.segmentPosition = 0.025f;  // spin 3600 × 0.025 = 90 degrees
  const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
  struct Case {
    maths::Vec3 wheelX;  // where the wheel's own x axis (its axle) points in the car
    maths::Vec3 wheelY;  // and its y axis, which the spin turns
  };
  const Case cases[kWheelCount] = {
      {{-c, -s, 0}, {0, 0, -1}},  // right front: steered, turned round, spun by −90
      {{c, s, 0}, {0, 0, 1}},     // left front: steered, spun by +90
      {{-1, 0, 0}, {0, 0, -1}},   // right rear: turned round, spun by −90
      {{1, 0, 0}, {0, 0, 1}},     // left rear: spun by +90
  };
  for (int k = 0; k < kWheelCount; ++k) {
    glLoadIdentity();
    applyWheelTransform(car, k);
    const maths::Matrix4 m = currentModelview();
    const std::string label = "wheel " + std::to_string(k);
    expectColumn(m, 0, cases[k].wheelX, label);
    expectColumn(m, 1, cases[k].wheelY, label);
    expectColumn(m, 3, kWheelsA[k], label + " hub");
  }
  // A whole segment later the wheels look the same again.
  car.segmentPosition = 1.0f;
  glLoadIdentity();
  applyWheelTransform(car, 3);
  expectColumn(currentModelview(), 1, {0, 1, 0}, "ten whole turns");
}

TEST_F(CarDrawing, CarTransformPlacesTheModelOnThePose) {
  Car car;
  car.pose.origin = {10, -4, 2};
  car.pose.right = {0, -1, 0};
  car.pose.forward = {1, 0, 0};
  car.pose.up = {0, 0, 1};
  glLoadIdentity();
  applyCarTransform(car, kCarScale);
  const maths::Matrix4 m = currentModelview();
  expectColumn(m, 0, {0, -kCarScale, 0}, "model x along the car's right");
  expectColumn(m, 1, {kCarScale, 0, 0}, "model y along its forward");
  expectColumn(m, 2, {0, 0, kCarScale}, "model z up");
  expectColumn(m, 3, {10, -4, 2}, "at the origin");
}

// The cars' light map holds exactly the pixels of the light-map picture,
// rows bottom first: read back from the landscape's texture when that is
// loaded, decoded otherwise. Without the picture the cars stay fully lit.
TEST_F(CarDrawing, TheLightMapHoldsTheLightMapPicture) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < kLightMapSize; ++y) {
    for (int x = 0; x < kLightMapSize; ++x) {
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x / 4), static_cast<std::uint8_t>(y / 4),
                                   static_cast<std::uint8_t>((x + y) / 8)});
    }
  }
  const fixtures::Bytes picture = fixtures::jpeg(kLightMapSize, kLightMapSize, 3, pixels);
  fixtures::TestArchive archive("light_map", {{"textures\\lmap.jpg", picture}});
  data::Image decoded;
  ASSERT_TRUE(data::loadJpeg("textures\\lmap.jpg", decoded));
  ASSERT_EQ(decoded.pixels.size(), kLightMapBytes);
  for (bool landscapeLoadedIt : {true, false}) {
    SCOPED_TRACE(landscapeLoadedIt ? "read back" : "decoded");
    data::textureManager().entry("lmap.jpg") = 0;  // not another test's picture
    data::Texture landscapes;
    if (landscapeLoadedIt) landscapes.load("lmap.jpg");
    carResources().lightMap = LightMap();
    fixtures::messagesShownBy([] { loadCarResources(); });
    EXPECT_TRUE(carResources().lightMap.bytes() == decoded.pixels);
  }
  data::textureManager().entry("lmap.jpg") = 0;

  fixtures::TestArchive without("no_light_map", {{"textures\\other.jpg", picture}});
  carResources().lightMap = LightMap();
  fixtures::messagesShownBy([] { loadCarResources(); });
  EXPECT_EQ(carResources().lightMap.brightness(0.5f, 0.5f), 1.0f);
}

TEST_F(CarDrawing, PrepareFrameCullsAndSamplesTheLightMap) {
  // A light map whose first byte is the row number's low bits plus 1 in
  // column 0, and 0 elsewhere: only column 0 and row numbers can show.
  std::vector<std::uint8_t> pixels(kLightMapBytes, 0);
  for (int row = 0; row < kLightMapSize; ++row) {
    pixels[static_cast<std::size_t>(row) * kLightMapSize * 3] = static_cast<std::uint8_t>(1 + row % 200);
  }
  pixels[(static_cast<std::size_t>(0) * kLightMapSize + 700) * 3] = 250;  // row 0, column 700
  ASSERT_TRUE(carResources().lightMap.assign(kLightMapSize, kLightMapSize, 3, pixels));

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1000, 1000, -1000, 1000, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gfx::extractFrustum(maths::viewFrustum());

  const float left = content::kLightMapCentreX - content::kLightMapWidth / 2;
  const float bottom = content::kLightMapCentreY - content::kLightMapHeight / 2;
  const float pixelW = content::kLightMapWidth / kLightMapSize;
  const float pixelH = content::kLightMapHeight / kLightMapSize;

  Car& car = cars()[3];
  // Off the map to the left, on row 300: column 0 of that row.
  car.pose.origin = {left - 50, bottom + 300.5f * pixelH, 0};
  car.prepareFrame();
  EXPECT_TRUE(car.visible);
  EXPECT_FLOAT_EQ(car.centreLight, (1 + 300 % 200) / 255.0f);
  EXPECT_NEAR(car.lightCoord.x, -50 / content::kLightMapWidth, 1e-6);
  EXPECT_EQ(car.lightCoord.z, 0);
  EXPECT_EQ(car.boundsCentre.x, car.pose.origin.x);
  for (float light : car.cornerLight) EXPECT_FLOAT_EQ(light, (1 + 300 % 200) / 255.0f);

  // Beyond the top edge in column 700: row 0 of that column.
  car.pose.origin = {left + 700.5f * pixelW, bottom + content::kLightMapHeight + 20, 0};
  car.prepareFrame();
  EXPECT_FLOAT_EQ(car.centreLight, 250 / 255.0f);

  // Outside the view: not visible, light still sampled.
  car.pose.origin = {5000, 0, 0};
  car.prepareFrame();
  EXPECT_FALSE(car.visible);
  // Just inside: the bounding sphere of radius 0.3 reaches into the view.
  car.pose.origin = {1000.29f, 0, 0};
  car.prepareFrame();
  EXPECT_TRUE(car.visible);
}

TEST_F(CarDrawing, LoadReadsTheDescriptionAndFallsBackToKindZero) {
  data::ScratchDir dir("car_load");
  const std::string archive = dir.path() + "/data.rar";
  auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  ASSERT_TRUE(data::writeRarArchive(
      archive,
      {{"vcl\\b.txt", text("bodymesh 1\ntexture b.tga\nhelmet hb.tga\nshadow none.ase\n")},
       {"vcl\\bad.txt", text("bodymesh 7\ntexture c.tga\nhelmet hc.tga\nshadow none.ase\n")},
       {"vcl\\short.txt", text("bodymesh 2\n")}},
      data::RarWriteOptions{}));
  const std::string previous = data::archivePath();
  data::setArchivePath(archive);
  CarResources& r = carResources();
  for (int k = 0; k < kBodyKindCount; ++k) {
    r.bodies[k].list = 100 + k;  // stand-ins: only which one is taken matters
    r.shells[k].list = 200 + k;
  }
  // Reaches, model units: kind 0's shell reaches farther than its body, kind
  // 1's body than its shell, and kind 2 is smaller than the least sphere.
  const float bodyReach[kBodyKindCount] = {500, 700, 100}, shellReach[kBodyKindCount] = {600, 650, 90};
  const float radius[kBodyKindCount] = {600 * kCarScale, 700 * kCarScale, kLeastBoundsRadius};
  for (int k = 0; k < kBodyKindCount; ++k) {
    r.bodies[k].reach = bodyReach[k];
    r.shells[k].reach = shellReach[k];
  }

  struct Case {
    const char* file;
    int kind;
  };
  const Case cases[] = {{"vcl\\b.txt", 1}, {"vcl\\bad.txt", 0}, {"vcl\\short.txt", 2}, {"vcl\\absent.txt", 0}};
  for (const Case& c : cases) {
    Car car;
    car.load(c.file);
    EXPECT_EQ(car.bodyKind, c.kind) << c.file;
    EXPECT_EQ(car.bodyList, 100u + c.kind) << c.file;
    EXPECT_EQ(car.shellList, 200u + c.kind) << c.file;
    EXPECT_FLOAT_EQ(car.boundsRadius, radius[c.kind]) << c.file;
    const WheelHubs& hubs = c.kind == 1 ? kWheelsB : kWheelsA;
    for (int k = 0; k < kWheelCount; ++k) EXPECT_EQ(car.wheels[k].y, hubs[k].y) << c.file;
    const float helmetY = c.kind == 1 ? content::kDriverOffsetYB : content::kDriverOffsetYA;
    EXPECT_EQ(car.driverOffset.y, helmetY) << c.file;
    EXPECT_EQ(car.driverOffset.z, c.kind == 1 ? 133.1917f : 129.1917f) << c.file;
  }
  data::setArchivePath(previous);
}

TEST_F(CarDrawing, LoadCarsPutsTheCarsIntoTheRace) {
  data::ScratchDir dir("car_list");
  const std::string previous = data::archivePath();
  data::setArchivePath(dir.path() + "/absent.rar");
  loadCars();
  for (int k = 0; k < anim::kCarCount; ++k) EXPECT_EQ(anim::raceCars()[k], &cars()[k]) << k;
  anim::resetRaceState();
  data::setArchivePath(previous);
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// A car takes the coarsest level whose merge cell spans under half a pixel
// where it stands, and full detail when even the finest is larger.
TEST(CarDetail, TheCoarsestLevelUnderHalfAPixelIsTaken) {
  const float cells[3] = {0.01f, 0.02f, 0.04f};  // world units
  const struct {
    float pixelsPerUnit;
    int count;
    int level;
  } cases[] = {
      {500, 3, -1},    // 0.01 × 500 = 5 px: none
      {49.5f, 3, 0},   // finest just under half a pixel
      {20, 3, 1},      // 0.2 and 0.4 px; 0.8 px too large
      {10, 3, 2},      // all under
      {10, 2, 1},      // only two levels made
      {10, 0, -1},     // none made
  };
  for (const auto& c : cases) {
    EXPECT_EQ(coarseLevelFor(cells, c.count, c.pixelsPerUnit), c.level) << c.pixelsPerUnit << " " << c.count;
  }
}

}  // namespace
}  // namespace render
