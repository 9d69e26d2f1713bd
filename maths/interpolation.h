// Interpolation and rotation helpers: cubic Hermite curves (scalar and
// vector), spherical interpolation of quaternions and its cubic Bezier form,
// the quaternion-to-matrix conversion the camera reads its axes from, and the
// rotation of a vector about an axis. All pure; no OpenGL.
#pragma once

#include "maths/matrix4.h"
#include "maths/quaternion.h"
#include "maths/vec3.h"

namespace maths {

// Cubic Hermite from p0 (t = 0) to p1 (t = 1) with tangents g0, g1 per unit
// of t (not scaled by any duration).
inline float hermite(float p0, float p1, float g0, float g1, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * g0 + (-2 * t3 + 3 * t2) * p1 + (t3 - t2) * g1;
}

// The scalar form applied to x, then y, then z with the same t.
inline Vec3 hermite(const Vec3& p0, const Vec3& p1, const Vec3& g0, const Vec3& g1, float t) {
  return {hermite(p0.x, p1.x, g0.x, g1.x, t), hermite(p0.y, p1.y, g0.y, g1.y, t),
          hermite(p0.z, p1.z, g0.z, g1.z, t)};
}

// Derivative of the vector Hermite curve with respect to t.
inline Vec3 hermiteDerivative(const Vec3& p0, const Vec3& p1, const Vec3& g0, const Vec3& g1, float t) {
  const float t2 = t * t;
  const float a = 6 * t2 - 6 * t;      // p0
  const float b = 3 * t2 - 4 * t + 1;  // g0
  const float c = -6 * t2 + 6 * t;     // p1
  const float d = 3 * t2 - 2 * t;      // g1
  return {a * p0.x + b * g0.x + c * p1.x + d * g1.x, a * p0.y + b * g0.y + c * p1.y + d * g1.y,
          a * p0.z + b * g0.z + c * p1.z + d * g1.z};
}

// Spherical interpolation from a (t = 0) towards b (t = 1) along the shorter
// arc: b is negated first when a·b < 0. Any t is accepted (t < 0 or t > 1
// extrapolates). Nearly equal rotations fall back to linear weights. The
// result is not renormalised.
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);

// Cubic Bezier on rotations from q0 to q3 with control rotations c1 (after
// q0) and c2 (before q3), by de Casteljau's construction with slerp.
Quaternion bezierSlerp(const Quaternion& q0, const Quaternion& q3, const Quaternion& c1,
                       const Quaternion& c2, float t);

// Rotation matrix of q, not normalised first. Read column-major it is the
// rotation by q's conjugate; the camera takes its view direction from
// (m[0], m[4], m[8]) and its up vector from (m[2], m[6], m[10]).
Matrix4 toMatrix(const Quaternion& q);

// Replaces v by Rᵀ·v, where R is the rotation by angleDegrees about axis as
// glRotatef defines it (right-handed, axis normalised) — that is, v turned by
// −angleDegrees about the axis. A zero axis leaves v unchanged, as glRotatef
// then leaves the matrix unchanged.
void rotateAboutAxis(Vec3& v, const Vec3& axis, float angleDegrees);

}  // namespace maths
