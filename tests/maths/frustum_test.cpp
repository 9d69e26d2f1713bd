#include "maths/frustum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/anim_fixtures.h"

namespace maths {
namespace {

using testsupport::lookAtMatrix;
using testsupport::perspectiveMatrix;

void expectPlane(const float* plane, float a, float b, float c, float d, float tolerance) {
  EXPECT_NEAR(plane[0], a, tolerance);
  EXPECT_NEAR(plane[1], b, tolerance);
  EXPECT_NEAR(plane[2], c, tolerance);
  EXPECT_NEAR(plane[3], d, tolerance);
}

// With identity matrices the frustum is the cube −1 … 1 and every number in
// the tests below is exact.
Frustum unitCube() {
  Frustum frustum;
  frustum.extractPlanes(identityMatrix(), identityMatrix());
  return frustum;
}

TEST(Frustum, PlanesComeInTheirOrderAndAreNormalised) {
  const Frustum frustum = unitCube();
  expectPlane(frustum.planes[Frustum::kRight], -1, 0, 0, 1, 0);
  expectPlane(frustum.planes[Frustum::kLeft], 1, 0, 0, 1, 0);
  expectPlane(frustum.planes[Frustum::kBottom], 0, 1, 0, 1, 0);
  expectPlane(frustum.planes[Frustum::kTop], 0, -1, 0, 1, 0);
  expectPlane(frustum.planes[Frustum::kFar], 0, 0, -1, 1, 0);
  expectPlane(frustum.planes[Frustum::kNear], 0, 0, 1, 1, 0);
  for (int i = 0; i < Frustum::kPlaneCount; ++i) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(frustum.absPlanes[i][c], std::fabs(frustum.planes[i][c]));
  }
}

TEST(Frustum, SphereExactlyItsRadiusOutsideAPlaneIsRejected) {
  const Frustum frustum = unitCube();
  const Vec3 outward[] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (const Vec3& direction : outward) {
    const Vec3 centre = scale(direction, 1.5f);  // half a unit beyond the face
    EXPECT_FALSE(frustum.sphereVisible(centre, 0.5f));
    EXPECT_TRUE(frustum.sphereVisible(centre, std::nextafter(0.5f, 1.0f)));
    EXPECT_TRUE(frustum.sphereVisible(scale(direction, 1.2f), 0.5f));  // straddles the face
  }
  EXPECT_TRUE(frustum.sphereVisible({0, 0, 0}, 0));
  EXPECT_FALSE(frustum.sphereVisible({1, 0, 0}, 0));  // on the plane with no radius
}

TEST(Frustum, BoxWhoseFarthestCornerTouchesAPlaneIsVisible) {
  const Frustum frustum = unitCube();
  struct Case {
    Vec3 centre, half;
    bool visible;
  };
  const Case cases[] = {
      {{2, 0, 0}, {1, 5, 5}, true},                            // corner on the right plane: sum 0
      {{2, 0, 0}, {std::nextafter(1.0f, 0.0f), 5, 5}, false},  // a hair short
      {{0, 0, -2.5f}, {3, 3, 1.5f}, true},                     // touches the far plane
      {{0, 0, -2.5f}, {3, 3, 1.25f}, false},
      {{0.9f, 0.9f, 0.9f}, {0.5f, 0.5f, 0.5f}, true},          // straddles three planes
      {{0, 0, 0}, {10, 10, 10}, true},                         // encloses the frustum
      {{0, 3, 0}, {0.5f, 0.5f, 0.5f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frustum.boxVisible(c.centre, c.half), c.visible) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
  }
}

TEST(Frustum, ModelViewMovesThePlanesIntoWorldSpace) {
  Matrix4 translate = identityMatrix();
  translate[12] = -10;  // eye at x = 10
  translate[13] = 4;    // eye at y = −4
  Frustum frustum;
  frustum.extractPlanes(identityMatrix(), translate);
  expectPlane(frustum.planes[Frustum::kRight], -1, 0, 0, 11, 0);
  expectPlane(frustum.planes[Frustum::kLeft], 1, 0, 0, -9, 0);
  expectPlane(frustum.planes[Frustum::kBottom], 0, 1, 0, 5, 0);
  EXPECT_TRUE(frustum.sphereVisible({10, -4, 0}, 0.1f));
  EXPECT_FALSE(frustum.sphereVisible({0, 0, 0}, 0.1f));
}

TEST(Frustum, PerspectiveNearPlaneFacesDownTheViewAxis) {
  Frustum frustum;
  frustum.extractPlanes(perspectiveMatrix(60, 4.0 / 3.0, 0.02, 250), identityMatrix());
  expectPlane(frustum.planes[Frustum::kNear], 0, 0, -1, -0.02f, 1e-6f);
  expectPlane(frustum.planes[Frustum::kFar], 0, 0, 1, 250, 0.1f);  // float rounding of the far term
  // Side planes pass through the eye and lean out by half the field of view.
  const float vertical = std::sin(30.0f * 3.14159265f / 180);
  expectPlane(frustum.planes[Frustum::kTop], 0, -std::cos(30.0f * 3.14159265f / 180), -vertical, 0, 1e-6f);
  for (const float* plane : frustum.planes) {
    EXPECT_NEAR(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1, 1e-6f);
  }
  EXPECT_TRUE(frustum.sphereVisible({0, 0, -1}, 0.001f));
  EXPECT_FALSE(frustum.sphereVisible({0, 0, -0.01f}, 0.001f));  // nearer than the near distance
  EXPECT_FALSE(frustum.sphereVisible({0, 0, 1}, 0.5f));         // behind the eye
}

TEST(Frustum, CullsAroundACameraLookingAlongTheTrack) {
  const Vec3 eye{5, -3, 1};
  Frustum frustum;
  frustum.extractPlanes(perspectiveMatrix(45, 4.0 / 3.0, 0.02, 250), lookAtMatrix(eye, {5, 7, 1}, {0, 0, 1}));
  EXPECT_NEAR(frustum.planes[Frustum::kNear][0] * 5 + frustum.planes[Frustum::kNear][1] * 10 +
                  frustum.planes[Frustum::kNear][2] * 1 + frustum.planes[Frustum::kNear][3],
              12.98f, 1e-4f);
  struct Case {
    Vec3 centre;
    bool visible;
  };
  const Case cases[] = {
      {{5, 10, 1}, true},     {{5, -10, 1}, false},  // ahead, behind
      {{5, 300, 1}, false},                          // beyond the far distance
      {{60, 10, 1}, false},   {{-50, 10, 1}, false}, // far to the right and left
      {{5, 10, 40}, false},   {{7, 10, 2}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frustum.sphereVisible(c.centre, 0.75f), c.visible) << c.centre.x << " " << c.centre.y;
    EXPECT_EQ(frustum.boxVisible(c.centre, {0.5f, 0.5f, 0.5f}), c.visible) << c.centre.x << " " << c.centre.y;
  }
}

}  // namespace
}  // namespace maths
