// Three-component vector of 32-bit floats and its operations. World space is
// right-handed with +Z up; lengths are in world units unless stated.
#pragma once

#include <cmath>

namespace maths {

struct Vec3 {
  float x, y, z;
  Vec3() = default;  // components unset, like the plain record it stands for
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

inline Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 subtract(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 negate(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 scale(const Vec3& a, float s) { return {s * a.x, s * a.y, s * a.z}; }
inline Vec3 scale(float s, const Vec3& a) { return scale(a, s); }
inline Vec3 divide(const Vec3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vec3& addInPlace(Vec3& a, const Vec3& b) { return a = add(a, b); }
inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline bool isFinite(const Vec3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
inline float length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// No guard against zero length: a zero vector gives non-finite components.
inline Vec3 normalize(const Vec3& a) { return divide(a, length(a)); }

}  // namespace maths
