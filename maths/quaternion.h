// A rotation stored as the quaternion (x, y, z, w), w last. No operation
// normalises it; see interpolation.h for slerp and the matrix conversion.
#pragma once

namespace maths {

class Quaternion {
 public:
  Quaternion() {}  // components unset, like Vec3
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  Quaternion(const Quaternion&) = default;
  Quaternion& operator=(const Quaternion&) = default;
  virtual ~Quaternion() = default;

  float x, y, z, w;
};

}  // namespace maths
