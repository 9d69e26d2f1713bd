// Spherical interpolation, the quaternion-to-matrix conversion and the
// rotation about an axis.
#include "maths/interpolation.h"

#include <cmath>

namespace maths {

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
  // The dot product is taken in double because its nearness to 1 decides between the two branches
  // below.
  double d = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
             static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w;
  double bx = b.x, by = b.y, bz = b.z, bw = b.w;
  if (d < 0) {  // take the shorter arc: q and −q are the same rotation
    // Only the copy of b is negated; a keeps its signs.
    d = -d;
    bx = -bx;
    by = -by;
    bz = -bz;
    bw = -bw;
  }
  double k0, k1;
  // The threshold is reached when d is within 0.0001 of 1, about 0.8° of angle between the
  // quaternions. Beyond that point, for example at d = 0.99995, the weights are linear.
  if (1.0 - d > 0.0001) {
    const double omega = std::acos(d);
    const double s = std::sin(omega);
    // For d = 0 and t = 0.5, ω = π/2, so k0 = k1 = sin(π/4) ≈ 0.707. Two orthogonal unit
    // quaternions then blend to a unit one.
    k0 = std::sin((1.0 - t) * omega) / s;
    k1 = std::sin(t * omega) / s;
  } else {  // nearly equal: sin ω would vanish, weights become linear
    k0 = 1.0 - t;
    k1 = t;
  }
  return {static_cast<float>(k0 * a.x + k1 * bx), static_cast<float>(k0 * a.y + k1 * by),
          static_cast<float>(k0 * a.z + k1 * bz), static_cast<float>(k0 * a.w + k1 * bw)};
}

Quaternion bezierSlerp(const Quaternion& q0, const Quaternion& q3, const Quaternion& c1,
                       const Quaternion& c2, float t) {
  // The control rotations are reduced three, then two, then one at a time. Each slerp picks the
  // shorter arc for its own pair.
  const Quaternion p1 = slerp(q0, c1, t);
  const Quaternion p2 = slerp(c1, c2, t);
  const Quaternion p3 = slerp(c2, q3, t);
  const Quaternion r1 = slerp(p1, p2, t);
  const Quaternion r2 = slerp(p2, p3, t);
  return slerp(r1, r2, t);
}

Matrix4 toMatrix(const Quaternion& q) {
  // The components are doubled so that each product below already carries the factor 2.
  const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
  const float xx = q.x * x2, xy = q.x * y2, xz = q.x * z2;
  const float yy = q.y * y2, yz = q.y * z2, zz = q.z * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4 m;
  // For 90° about Z, q = (0, 0, 0.707, 0.707) gives zz = 1 and wz = 1. Then m[0] = 0, m[1] = −1
  // and m[4] = 1, so (m[0], m[4], m[8]) = (0, 1, 0).
  m[0] = 1 - (yy + zz);
  m[1] = xy - wz;
  m[2] = xz + wy;
  m[3] = 0;
  m[4] = xy + wz;
  m[5] = 1 - (xx + zz);
  m[6] = yz - wx;
  m[7] = 0;
  m[8] = xz - wy;
  m[9] = yz + wx;
  m[10] = 1 - (xx + yy);
  m[11] = 0;
  // No translation is set.
  m[12] = m[13] = m[14] = 0;
  m[15] = 1;
  return m;
}

void rotateAboutAxis(Vec3& v, const Vec3& axis, float angleDegrees) {
  const double length = std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y +
                                  static_cast<double>(axis.z) * axis.z);
  if (length == 0) return;
  const double x = axis.x / length, y = axis.y / length, z = axis.z / length;
  // glRotatef takes degrees, and cos and sin need radians.
  const double radians = angleDegrees * (3.14159265358979323846 / 180.0);
  const double c = std::cos(radians), s = std::sin(radians), k = 1.0 - c;
  // Rows of R as glRotatef builds it; v' = Rᵀ·v takes R's columns as rows.
  const double r00 = x * x * k + c, r01 = x * y * k - z * s, r02 = x * z * k + y * s;
  const double r10 = y * x * k + z * s, r11 = y * y * k + c, r12 = y * z * k - x * s;
  const double r20 = x * z * k - y * s, r21 = y * z * k + x * s, r22 = z * z * k + c;
  const double vx = v.x, vy = v.y, vz = v.z;
  // The components are read from the copies because v is overwritten here. For the axis Z at 90°,
  // r01 = −1, so (1, 0, 0) becomes (0, −1, 0).
  v = {static_cast<float>(r00 * vx + r10 * vy + r20 * vz), static_cast<float>(r01 * vx + r11 * vy + r21 * vz),
       static_cast<float>(r02 * vx + r12 * vy + r22 * vz)};
}

}  // namespace maths
