// A closed racing line: 233 stored points with a scalar channel, read from a
// fixed-layout member ("corr.ase" … "corr4.ase": 233 records of four
// little-endian floats x, y, z, s; 3,728 bytes, no header), smoothed into a
// closed cubic Hermite curve that answers frame queries (origin, right,
// forward, up, velocity and the interpolated scalar) at (segment, position).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "maths/vec3.h"

namespace data {
class DataFile;
}

namespace content {

constexpr int kRacingLineSegments = 233;  // also the number of stored points
constexpr std::uint32_t kRacingLineRecordSize = 16;
constexpr std::uint32_t kRacingLineFileSize = kRacingLineSegments * kRacingLineRecordSize;  // 3,728 bytes
// Largest magnitude accepted for a stored number: far beyond any circuit (a
// lap is about a thousand world units), and small enough that no step of the
// curve's arithmetic can overflow.
constexpr float kRacingLineNumberLimit = 1e9f;

// A frame on the curve. World space has +Z up; right is horizontal.
class RacingLineSample {
 public:
  virtual ~RacingLineSample() = default;

  maths::Vec3 origin{0, 0, 0};
  maths::Vec3 right{1, 0, 0};
  maths::Vec3 forward{0, 1, 0};
  maths::Vec3 up{0, 0, 1};
  maths::Vec3 velocity{0, 0, 0};  // curve derivative per unit of position, before normalising
  float value = 0;               // the scalar channel
};

class RacingLine {
 public:
  // 233 stored entries and one closing entry that repeats the first.
  static constexpr int kEntries = kRacingLineSegments + 1;

  RacingLine();
  virtual ~RacingLine() = default;

  // Reads the member from the archive. False (and the default, all-zero
  // line) when the member is missing, shorter than 3,728 bytes or holds a
  // number that is not finite or beyond kRacingLineNumberLimit. Bytes beyond
  // the 233 records are ignored.
  bool load(const std::string& memberName);
  // The same from an open data file, from its current position.
  bool load(data::DataFile& file);
  bool loadBytes(const std::uint8_t* bytes, std::uint32_t size);

  // The frame at `position` (0 … 1) within `segment` (0 … 232, not checked:
  // callers wrap their indices). Where the curve has no direction (a line
  // that did not load, or repeated points) the frame falls back to the world
  // axes: forward +Y, right +X, up +Z.
  void sample(RacingLineSample& out, int segment, float position) const;

  bool loaded() const { return loaded_; }
  const std::array<maths::Vec3, kEntries>& points() const { return points_; }
  const std::array<maths::Vec3, kEntries>& tangents() const { return tangents_; }
  const std::array<float, kEntries>& values() const { return values_; }
  const std::array<float, kEntries>& valueSlopes() const { return valueSlopes_; }

 private:
  void clear();

  std::array<maths::Vec3, kEntries> points_;
  std::array<maths::Vec3, kEntries> tangents_;
  std::array<float, kEntries> values_;
  std::array<float, kEntries> valueSlopes_;
  bool loaded_ = false;
};

}  // namespace content
