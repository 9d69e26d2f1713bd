// Small double-precision vector helpers for the world generator: the circuit,
// terrain and scenery are laid out in doubles and rounded to floats only when
// a member is written.
#pragma once

#include <algorithm>
#include <cmath>

namespace contentgen::world {

// Provides 2D and 3D double vectors with arithmetic, dot and cross products, length and
// normalisation, plus scalar clamping, interpolation and smoothstep. The 2D cross returns the
// signed z component, which is positive when b lies counter-clockwise of a, the same turn that
// leftOf applies. lift and flat convert between the 2D and 3D forms, and nothing here holds state.
constexpr double kPi = 3.14159265358979323846;

struct V2 {
  double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }
inline V2 operator*(double s, V2 a) { return {a.x * s, a.y * s}; }
inline double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
// Example: cross({1,0}, {0,1}) is 1, because the second vector lies to the left of the first.
inline double cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline double length(V2 a) { return std::sqrt(dot(a, a)); }
// A zero-length input normalises to (0,0) instead of dividing by zero, so a degenerate direction
// comes back as a zero vector.
inline V2 normalized(V2 a) {
  const double l = length(a);
  return l > 0 ? a * (1.0 / l) : V2{0, 0};
}
inline V2 leftOf(V2 a) { return {-a.y, a.x}; }  // turned +90 degrees

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, V3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalized(V3 a) {
  const double l = length(a);
  return l > 0 ? a * (1.0 / l) : V3{0, 0, 0};
}
inline V3 lift(V2 a, double z) { return {a.x, a.y, z}; }
inline V2 flat(V3 a) { return {a.x, a.y}; }

inline double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
// t = 0 gives a and t = 1 gives b. Values outside [0,1] extrapolate, because t is not clamped
// here.
inline V3 lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }
// Requires e0 != e1. Example: smoothstep(0, 2, 1) gives t = 0.5 and returns 0.25 * 2 = 0.5. Any x
// below e0 gives 0, and any x above e1 gives 1.
inline double smoothstep(double e0, double e1, double x) {
  const double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

}  // namespace contentgen::world
