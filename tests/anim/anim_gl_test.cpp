// The camera, the frustum wrapper and the axis rotation against a real GL
// context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "anim/camera_director.h"
#include "gfx/frustum_gl.h"
#include "maths/frustum.h"
#include "maths/interpolation.h"
#include "maths/random.h"
#include "support/anim_fixtures.h"
#include "support/gl_test_context.h"

namespace anim {
namespace {

// Reads the current matrix of the given kind in the order glGetFloatv returns it, column by
// column.
maths::Matrix4 currentMatrix(GLenum which) {
  maths::Matrix4 m;
  glGetFloatv(which, m.data());
  return m;
}

void expectMatrix(const maths::Matrix4& actual, const maths::Matrix4& expected, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// The rotation as the modelview stack computes it: v in the bottom row of an
// identity, post-multiplied by glRotatef, read back.
maths::Vec3 rotateOnTheModelviewStack(const maths::Vec3& v, const maths::Vec3& axis, float angle) {
  // Pushing and popping keeps the caller's modelview matrix; in this column-major array, the
  // bottom entries of the first three columns sit at indices 3, 7 and 11.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  maths::Matrix4 m = currentMatrix(GL_MODELVIEW_MATRIX);
  m[3] = v.x;
  m[7] = v.y;
  m[11] = v.z;
  glLoadMatrixf(m.data());
  glRotatef(angle, axis.x, axis.y, axis.z);
  m = currentMatrix(GL_MODELVIEW_MATRIX);
  glPopMatrix();
  return {m[3], m[7], m[11]};
}

TEST(AnimGl, RotateAboutAxisAgreesWithTheModelviewStack) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  struct Case {
    maths::Vec3 v, axis;
    float angle;
  };
  // Angles past 180°, negative angles and a zero axis are included, so both paths must agree on
  // those too.
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, 90},     {{3, -2, 5}, {0, 0, 1}, 37.5f}, {{3, -2, 5}, {1, 2, 3}, -120},
      {{0, 10, 0}, {4, 0, -1}, 250},  {{-1, 1, 2}, {0, 0, 0}, 45},    {{0.2f, 0.4f, -7}, {0, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    maths::Vec3 v = c.v;
    maths::rotateAboutAxis(v, c.axis, c.angle);
    const maths::Vec3 expected = rotateOnTheModelviewStack(c.v, c.axis, c.angle);
    EXPECT_NEAR(v.x, expected.x, 1e-5f);
    EXPECT_NEAR(v.y, expected.y, 1e-5f);
    EXPECT_NEAR(v.z, expected.z, 1e-5f);
  }
}

// Each test starts with a GL context, racing lines on circles of radius 150 + 2i, cars reset from
// a fixed seed, and a free shot following a chosen car.
class AnimGlRace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    testsupport::resetGlState();
    resetRaceState();
    for (int i = 0; i < kRacingLineCount; ++i) testsupport::loadCircle(racingLines()[i], 150.0f + 2 * i);
    maths::seedRandom(21);
    resetRace();
    // A zero step gives every car its pose before the director reads it.
    for (RaceCar* car : raceCars()) car->advance(0);
    director.chooseFollowedCar(raceCars());
    director.scripted = true;  // so the next shot is free
    director.nextShot();
  }
  void TearDown() override { resetRaceState(); }

  CameraDirector director;
};

TEST_F(AnimGlRace, ApplyLoadsThePerspectiveAndTheView) {
  director.fixedFov = false;
  director.baseFov = 45;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  director.apply();
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  // apply loads a 4 × 3 perspective with near 0.02 and far 250; the view matrix is then compared
  // with a looser tolerance.
  expectMatrix(currentMatrix(GL_PROJECTION_MATRIX),
               testsupport::perspectiveMatrix(director.fov, 4.0 / 3.0, 0.02f, 250), 1e-5f);
  expectMatrix(currentMatrix(GL_MODELVIEW_MATRIX),
               testsupport::lookAtMatrix(director.position, add(director.position, director.forward), director.up),
               2e-4f);
}

TEST_F(AnimGlRace, FreeShotKeepsTheFollowedCarInTheMiddleOfThePicture) {
  for (int frame = 0; frame < 6; ++frame) {
    for (RaceCar* car : raceCars()) car->advance(0.15f);
    director.update();
    ASSERT_FALSE(director.shotEnded);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    director.apply();
    const maths::Vec3 car = director.carFrame->origin;
    glPointSize(5);
    glColor3f(1, 0, 0);
    glBegin(GL_POINTS);
    glVertex3f(car.x, car.y, car.z);
    glEnd();
    const int middle = testsupport::kGlTestSize / 2;
    // A red point drawn at the car must cover the 2 × 2 pixels at the centre of the picture in
    // each of the six frames; readPixels returns four bytes per pixel, red first.
    const std::vector<std::uint8_t> pixel = testsupport::readPixels(middle - 1, middle - 1, 2, 2);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(pixel[i * 4], 255) << "frame " << frame;
      EXPECT_EQ(pixel[i * 4 + 1], 0);
    }
  }
}

TEST_F(AnimGlRace, FrustumReadFromGlMatchesTheCameraMatrices) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  director.apply();
  maths::Frustum& frustum = maths::viewFrustum();
  // The planes gfx takes from GL must equal, to the last bit, those extracted from the same
  // matrices read back.
  gfx::extractFrustum(frustum);
  maths::Frustum expected;
  expected.extractPlanes(currentMatrix(GL_PROJECTION_MATRIX), currentMatrix(GL_MODELVIEW_MATRIX));
  for (int i = 0; i < maths::Frustum::kPlaneCount; ++i) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(frustum.planes[i][c], expected.planes[i][c]);
  }
  EXPECT_TRUE(frustum.sphereVisible(director.carFrame->origin, 0.5f));
  // A point five units behind the eye lies outside the frustum, while the followed car lies inside
  // it.
  EXPECT_FALSE(frustum.sphereVisible(subtract(director.position, scale(director.forward, 5)), 0.5f));
}

}  // namespace
}  // namespace anim
