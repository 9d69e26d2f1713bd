// The scene-wide state read back from a real context: every value the scene
// state sets, so that a change to how it is set cannot change what is set.
#include "gfx/scene_state.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "support/gl_test_context.h"

#ifndef GL_LIGHT_MODEL_COLOR_CONTROL
// Older gl.h headers stop at OpenGL 1.1 and lack these 1.2 enums, so the standard value is
// supplied when the header has none.
#define GL_LIGHT_MODEL_COLOR_CONTROL 0x81F8
#endif
#ifndef GL_SEPARATE_SPECULAR_COLOR
#define GL_SEPARATE_SPECULAR_COLOR 0x81FA
#endif

namespace {

using Four = std::array<GLfloat, 4>;

void expectNear(const GLfloat* actual, const GLfloat* expected, int count, const char* what) {
  // Values are read back as floats, so each component is compared within 1e-5 rather than exactly;
  // `what` and the index name the failing component.
  for (int i = 0; i < count; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

class SceneState : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp ends the test before any GL call when no window or context could be made.
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    // A fresh context's matrices: the lights are placed in eye space.
    glMatrixMode(GL_PROJECTION);
    // Both matrices start at identity so that light positions, which GL transforms by the
    // model-view current when they are set, come out in eye space as given.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gfx::initSceneState();
  }
};

TEST_F(SceneState, SwitchesAndBlendFunction) {
  const struct {
    const char* name;
    GLenum capability;
    bool on;
  } switches[] = {
      {"depth test", GL_DEPTH_TEST, true},  {"lighting", GL_LIGHTING, false}, {"light 0", GL_LIGHT0, false},
      {"light 1", GL_LIGHT1, true},         {"2D texture", GL_TEXTURE_2D, true}, {"normalize", GL_NORMALIZE, true},
      {"colour material", GL_COLOR_MATERIAL, true}, {"blend", GL_BLEND, false},
  };
  // glIsEnabled returns a GLboolean, so it is turned into a bool before it is compared.
  for (const auto& s : switches) EXPECT_EQ(glIsEnabled(s.capability) == GL_TRUE, s.on) << s.name;
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ONE);
  // The error flag holds any error since it was last read, so this also catches one raised by
  // initSceneState in SetUp.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneState, LightModelAndLights) {
  // Each starts at a value other than the expected one, so a query that writes nothing still
  // fails.
  GLint colorControl = 0, localViewer = -1, twoSide = -1;
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &colorControl);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
  EXPECT_EQ(colorControl, GL_SEPARATE_SPECULAR_COLOR);
  EXPECT_EQ(localViewer, 0);
  EXPECT_EQ(twoSide, 0);
  Four ambient{};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.data());
  expectNear(ambient.data(), Four{0, 0, 0, 1}.data(), 4, "light model ambient");

  // Both lights at the eye, shining along the view direction.
  for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
    // Names the light in any failure inside this loop pass.
    SCOPED_TRACE(light == GL_LIGHT0 ? "light 0" : "light 1");
    Four position{}, direction{};
    glGetLightfv(light, GL_POSITION, position.data());
    glGetLightfv(light, GL_SPOT_DIRECTION, direction.data());
    expectNear(position.data(), Four{0, 0, 0, 1}.data(), 4, "position");
    // A spot direction has three components, so the fourth slot is not compared.
    expectNear(direction.data(), Four{0, 0, -1, 0}.data(), 3, "spot direction");
  }
  Four diffuse{}, specular{}, lightAmbient{};
  glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse.data());
  glGetLightfv(GL_LIGHT1, GL_SPECULAR, specular.data());
  glGetLightfv(GL_LIGHT1, GL_AMBIENT, lightAmbient.data());
  expectNear(diffuse.data(), Four{1, 1, 1, 1}.data(), 4, "light 1 diffuse");
  expectNear(specular.data(), Four{1, 1, 1, 1}.data(), 4, "light 1 specular");
  expectNear(lightAmbient.data(), Four{0, 0, 0, 1}.data(), 4, "light 1 ambient");
}

TEST_F(SceneState, ClearColourAndMatrices) {
  Four clear{};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
  expectNear(clear.data(), Four{0, 0, 0, 1}.data(), 4, "clear colour");

  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  // A 60-degree, 4 × 3 perspective from 0.1 to 500.
  const GLfloat f = 1.7320508f;  // 1 / tan(30°)
  // Column-major. For aspect 4/3, f / aspect = f × 0.75; with n = 0.1 and f = 500, the
  // third-column term is −(500 + 0.1) / 499.9 and the translation term is −2 × 500 × 0.1 / 499.9 =
  // −100 / 499.9.
  const GLfloat projection[16] = {f * 0.75f, 0, 0, 0, 0, f, 0, 0, 0, 0, -500.1f / 499.9f, -1,
                                  0, 0, -100.0f / 499.9f, 0};
  GLfloat actual[16];
  glGetFloatv(GL_PROJECTION_MATRIX, actual);
  expectNear(actual, projection, 16, "projection");

  // Back 340 units, turned half about +Y.
  const GLfloat modelview[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -340, 1};
  glGetFloatv(GL_MODELVIEW_MATRIX, actual);
  expectNear(actual, modelview, 16, "model-view");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
