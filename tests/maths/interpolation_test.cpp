/*
 * Tests the vector, curve and rotation helpers: the cross product, the Hermite curve and its
 * derivative, the quaternion-to-matrix conversion, slerp, Bezier slerp and rotation about an axis.
 * Expected values are either exact numbers or come from rotateByQuaternion and conjugate, which
 * are written without calling toMatrix or slerp. The expectVec and expectQuat helpers compare
 * component by component within a tolerance; a tolerance of 0 demands exact equality.
 */
#include "maths/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace maths {
namespace {

// sin 45° = cos 45°, so {0, 0, kHalfRoot2, kHalfRoot2} is the unit quaternion of a quarter turn
// about +Z.
constexpr float kHalfRoot2 = 0.70710678f;

void expectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectQuat(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Rotation of v by the unit quaternion q (q·v·q*), written independently of
// toMatrix.
Vec3 rotateByQuaternion(const Quaternion& q, const Vec3& v) {
  const Vec3 u{q.x, q.y, q.z};
  // The expanded form of q·v·q*: t = 2(u × v), then v + w·t + u × t. It needs no quaternion
  // product but holds only for unit q.
  const Vec3 t = scale(2.0f, cross(u, v));
  return add(add(v, scale(q.w, t)), cross(u, t));
}

// For a unit quaternion the conjugate is also the inverse rotation.
Quaternion conjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

TEST(Vec3, CrossFollowsTheRightHand) {
  // z × y = −x pins the argument order; the swapped order would give +x.
  expectVec(cross({0, 0, 1}, {0, 1, 0}), {-1, 0, 0}, 0);
  expectVec(cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, 0);
}

TEST(Hermite, PassesThroughItsEndsWhateverTheTangents) {
  const Vec3 p0{1, -2, 3}, p1{-4, 5, 0.5f};
  const Vec3 tangents[][2] = {{{0, 0, 0}, {0, 0, 0}}, {{100, -7, 3}, {-50, 2, 9}}, {{1e3f, 1e3f, 1e3f}, {0, 0, 0}}};
  for (const auto& g : tangents) {
    expectVec(hermite(p0, p1, g[0], g[1], 0.0f), p0, 0);
    expectVec(hermite(p0, p1, g[0], g[1], 1.0f), p1, 0);
    // The scalar overload is held to the same end conditions, exactly.
    EXPECT_EQ(hermite(2.5f, -1.0f, g[0].x, g[1].x, 0.0f), 2.5f);
    EXPECT_EQ(hermite(2.5f, -1.0f, g[0].x, g[1].x, 1.0f), -1.0f);
  }
}

TEST(Hermite, TangentsEqualToTheChordGiveConstantSpeed) {
  const Vec3 p0{1, 2, 3}, p1{5, -2, 11};
  const Vec3 d = subtract(p1, p0);
  for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
    // With both tangents equal to the chord d, the curve is expected to be the straight line p0 +
    // t·d. For example, t = 0.5 gives (1, 2, 3) + 0.5·(4, −4, 8) = (3, 0, 7).
    expectVec(hermite(p0, p1, d, d, t), add(p0, scale(t, d)), 1e-5f);
    expectVec(hermiteDerivative(p0, p1, d, d, t), d, 1e-5f);
  }
}

TEST(Hermite, DerivativeAtTheEndsIsTheTangent) {
  const Vec3 p0{1, 2, 3}, p1{5, -2, 11}, g0{3, 0, -1}, g1{-2, 7, 4};
  expectVec(hermiteDerivative(p0, p1, g0, g1, 0.0f), g0, 0);
  expectVec(hermiteDerivative(p0, p1, g0, g1, 1.0f), g1, 0);
  // Against a central difference inside the segment.
  const float t = 0.37f, h = 1e-3f;
  // Central difference (f(t + h) − f(t − h)) / 2h. The tolerance is loose because subtracting
  // nearly equal floats with h = 1e-3 loses precision.
  const Vec3 numeric = scale(subtract(hermite(p0, p1, g0, g1, t + h), hermite(p0, p1, g0, g1, t - h)), 0.5f / h);
  expectVec(hermiteDerivative(p0, p1, g0, g1, t), numeric, 2e-2f);
}

TEST(ToMatrix, IdentityAndZeroQuaternionsGiveTheIdentity) {
  EXPECT_EQ(toMatrix({0, 0, 0, 1}), identityMatrix());
  // A zero quaternion is an edge case: it must give the identity and not a zero matrix.
  EXPECT_EQ(toMatrix({0, 0, 0, 0}), identityMatrix());
}

TEST(ToMatrix, QuarterTurnAboutZPinsTheIndices) {
  const Matrix4 m = toMatrix({0, 0, kHalfRoot2, kHalfRoot2});
  // With element [row + 4·column], m[1] = −1 sends x to −y. That is a −90° turn, the conjugate of
  // the quaternion's +90°.
  EXPECT_NEAR(m[1], -1, 1e-6);
  EXPECT_NEAR(m[4], 1, 1e-6);
  EXPECT_NEAR(m[0], 0, 1e-6);
  EXPECT_NEAR(m[5], 0, 1e-6);
  EXPECT_NEAR(m[10], 1, 1e-6);
  // The camera's axes: view direction (m[0], m[4], m[8]), up (m[2], m[6], m[10]).
  expectVec({m[0], m[4], m[8]}, {0, 1, 0});
  expectVec({m[2], m[6], m[10]}, {0, 0, 1});
}

TEST(ToMatrix, ColumnMajorMatrixRotatesByTheConjugate) {
  const Quaternion rotations[] = {
      {0.0f, 0.0f, kHalfRoot2, kHalfRoot2}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f},
      {-0.6f, 0.0f, 0.0f, 0.8f}};
  const Vec3 vectors[] = {{1, 0, 0}, {0, 1, 0}, {0.3f, -2, 5}};
  for (const Quaternion& q : rotations) {
    const Matrix4 m = toMatrix(q);
    for (const Vec3& v : vectors) {
      // The upper 3 × 3 of the column-major matrix times v.
      const Vec3 product{m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                         m[2] * v.x + m[6] * v.y + m[10] * v.z};
      expectVec(product, rotateByQuaternion(conjugate(q), v), 1e-5f);
    }
    // No translation and no projection row.
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[7], 0);
    EXPECT_EQ(m[11], 0);
    EXPECT_EQ(m[12], 0);
    EXPECT_EQ(m[15], 1);
  }
}

TEST(Slerp, EqualRotationsStayPutForEveryT) {
  const Quaternion a{0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f};
  // Equal inputs must not divide by a zero sine, even for t outside 0 … 1.
  for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) expectQuat(slerp(a, a, t), a);
}

TEST(Slerp, TakesTheShorterArcByFlippingTheSign) {
  const Quaternion a{0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f};
  const Quaternion minusA{-a.x, -a.y, -a.z, -a.w};
  // a and −a are the same rotation. Slerp flips the sign of one of them, so the midpoint is a and
  // not a quaternion near zero.
  expectQuat(slerp(a, minusA, 0.5f), a);

  const Quaternion identity{0, 0, 0, 1};
  const Quaternion minusQuarterZ{0, 0, -kHalfRoot2, -kHalfRoot2};  // +90° about Z, negated
  expectQuat(slerp(identity, minusQuarterZ, 1.0f), {0, 0, kHalfRoot2, kHalfRoot2});
  // Half of the 90° turn is 45°, whose half angle is 22.5°: sin = 0.38268343, cos = 0.92387953.
  expectQuat(slerp(identity, minusQuarterZ, 0.5f), {0, 0, 0.38268343f, 0.92387953f});
}

TEST(Slerp, InterpolatesAndExtrapolatesAlongTheArc) {
  const Quaternion identity{0, 0, 0, 1};
  const Quaternion quarterZ{0, 0, kHalfRoot2, kHalfRoot2};
  struct Case {
    float t;
    float halfAngleDegrees;  // of the rotation about +Z expected
  };
  const Case cases[] = {{0.0f, 0.0f}, {0.5f, 22.5f}, {1.0f, 45.0f}, {1.0f / 3, 15.0f}, {-1.0f / 3, -15.0f},
                        {-1.0f, -45.0f}, {2.0f, 90.0f}};
  for (const Case& c : cases) {
    // t scales the 45° half angle of quarterZ. For example, t = 2 gives a 90° half angle, {0, 0,
    // 1, 0}, which is a half turn.
    const float half = c.halfAngleDegrees * 3.14159265f / 180.0f;
    expectQuat(slerp(identity, quarterZ, c.t), {0, 0, std::sin(half), std::cos(half)}, 2e-6f);
  }
}

TEST(Slerp, NearlyEqualRotationsUseLinearWeights) {
  const Quaternion a{0, 0, 0, 1};
  const Quaternion b{0, 0, 0.001f, 0.9999995f};  // 1 − a·b is below 0.0001
  const Quaternion q = slerp(a, b, 3.0f);
  EXPECT_FLOAT_EQ(q.z, 0.003f);
  // The linear weights are (1 − t) and t with no normalisation. At t = 3 that gives −2·a + 3·b: z
  // = 0.003, w = −2 + 3 × 0.9999995.
  EXPECT_FLOAT_EQ(q.w, -2.0f + 3.0f * 0.9999995f);
}

TEST(BezierSlerp, RunsFromFirstToLastRotation) {
  const Quaternion q0{0, 0, 0, 1};
  const Quaternion q3{0, 0, kHalfRoot2, kHalfRoot2};
  const Quaternion c1{0, 0, 0.258819f, 0.9659258f};   // 30° about Z
  const Quaternion c2{0, 0, 0.5f, 0.8660254f};        // 60° about Z
  // The controls at 30° and 60° split the 0 … 90° arc evenly.
  expectQuat(bezierSlerp(q0, q3, c1, c2, 0.0f), q0);
  expectQuat(bezierSlerp(q0, q3, c1, c2, 1.0f), q3);
  // Evenly spaced controls on one great circle: the curve is the slerp itself.
  expectQuat(bezierSlerp(q0, q3, c1, c2, 0.5f), slerp(q0, q3, 0.5f), 1e-5f);
}

TEST(RotateAboutAxis, TurnsByMinusTheAngleAsTheTransposeOfGlRotate) {
  struct Case {
    Vec3 v, axis;
    float angle;
    Vec3 expected;
  };
  // A positive angle turns the other way from the right-hand rule: x about +Z by 90° goes to −y.
  // The 120° turn about (1, 1, 1) cycles the axes, here x to z.
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, 90, {0, -1, 0}},
      {{1, 0, 0}, {0, 0, 5}, 90, {0, -1, 0}},   // the axis is normalised
      {{1, 0, 0}, {0, 0, -1}, 90, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, 90, {0, 0, -1}},
      {{0, 0, 1}, {0, 1, 0}, 90, {-1, 0, 0}},
      {{2, 3, 4}, {0, 0, 1}, 180, {-2, -3, 4}},
      {{1, 0, 0}, {1, 1, 1}, 120, {0, 0, 1}},   // turning back along the cycle x → z
      {{1, 2, 3}, {0, 0, 1}, 0, {1, 2, 3}},
      {{1, 2, 3}, {0, 0, 0}, 45, {1, 2, 3}},    // no axis, no rotation
  };
  for (const Case& c : cases) {
    Vec3 v = c.v;
    rotateAboutAxis(v, c.axis, c.angle);
    expectVec(v, c.expected, 1e-6f);
  }
}

}  // namespace
}  // namespace maths
