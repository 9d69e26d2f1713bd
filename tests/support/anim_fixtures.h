// Small fixtures for the race and camera tests and benchmarks: racing-line
// member bytes built from points, and a circular track.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "maths/matrix4.h"
#include "maths/vec3.h"
#include "content/racing_line.h"

namespace testsupport {

inline void appendLittleEndian(std::vector<std::uint8_t>& bytes, float value) {
  std::uint32_t word;
  static_assert(sizeof word == sizeof value, "32-bit floats");
  std::memcpy(&word, &value, sizeof word);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
}

// The member bytes of a racing line: one record (x, y, z, s) per point.
inline std::vector<std::uint8_t> racingLineBytes(const std::vector<maths::Vec3>& points,
                                                 const std::vector<float>& values) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < points.size(); ++i) {
    appendLittleEndian(bytes, points[i].x);
    appendLittleEndian(bytes, points[i].y);
    appendLittleEndian(bytes, points[i].z);
    appendLittleEndian(bytes, i < values.size() ? values[i] : 0.0f);
  }
  return bytes;
}

// 233 points on a counter-clockwise circle about the origin in the plane
// z = height, point 0 on the +X axis.
inline std::vector<maths::Vec3> circlePoints(float radius, float height = 0) {
  std::vector<maths::Vec3> points;
  for (int i = 0; i < content::kRacingLineSegments; ++i) {
    const double angle = 2 * 3.14159265358979323846 * i / content::kRacingLineSegments;
    points.push_back({static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)),
                      height});
  }
  return points;
}

inline void loadCircle(content::RacingLine& line, float radius, float height = 0) {
  const std::vector<std::uint8_t> bytes = racingLineBytes(circlePoints(radius, height), {});
  line.loadBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The matrix gluPerspective multiplies by (fovy in degrees), column-major.
inline maths::Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
  const double f = 1.0 / std::tan(fovyDegrees * 3.14159265358979323846 / 360.0);
  maths::Matrix4 m{};
  m[0] = static_cast<float>(f / aspect);
  m[5] = static_cast<float>(f);
  m[10] = static_cast<float>((zFar + zNear) / (zNear - zFar));
  m[11] = -1;
  m[14] = static_cast<float>(2 * zFar * zNear / (zNear - zFar));
  return m;
}

// The matrix gluLookAt multiplies by, column-major.
inline maths::Matrix4 lookAtMatrix(const maths::Vec3& eye, const maths::Vec3& centre, const maths::Vec3& up) {
  const maths::Vec3 f = maths::normalize(maths::subtract(centre, eye));
  const maths::Vec3 s = maths::normalize(maths::cross(f, up));
  const maths::Vec3 u = maths::cross(s, f);
  return {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0,
          -maths::dot(s, eye), -maths::dot(u, eye), maths::dot(f, eye), 1};
}

}  // namespace testsupport
