// Loading and sampling of a racing line.
#include "content/racing_line.h"

#include <cmath>
#include <cstring>

#include "maths/interpolation.h"
#include "data/data_file.h"

namespace content {
namespace {

float littleEndianFloat(const std::uint8_t* bytes) {
  const std::uint32_t word = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                             static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

// False for NaN and infinities as well.
bool withinLimit(float value) { return std::fabs(value) <= kRacingLineNumberLimit; }
bool withinLimit(const maths::Vec3& v) { return withinLimit(v.x) && withinLimit(v.y) && withinLimit(v.z); }

}  // namespace

RacingLine::RacingLine() { clear(); }

void RacingLine::clear() {
  points_.fill({0, 0, 0});
  tangents_.fill({0, 0, 0});
  values_.fill(0);
  valueSlopes_.fill(0);
  loaded_ = false;
}

bool RacingLine::load(const std::string& memberName) {
  data::DataFile file;
  file.open(memberName);
  const bool ok = load(file);
  file.release();
  return ok;
}

bool RacingLine::load(data::DataFile& file) {
  if (file.position() >= file.size()) return loadBytes(nullptr, 0);
  return loadBytes(file.data() + file.position(), file.size() - file.position());
}

bool RacingLine::loadBytes(const std::uint8_t* bytes, std::uint32_t size) {
  clear();
  // A short member would leave part of the loop at the origin: keep none of it.
  if (bytes == nullptr || size < kRacingLineFileSize) return false;

  for (int i = 0; i < kRacingLineSegments; ++i) {
    const std::uint8_t* record = bytes + i * kRacingLineRecordSize;
    points_[i] = {littleEndianFloat(record), littleEndianFloat(record + 4), littleEndianFloat(record + 8)};
    values_[i] = -littleEndianFloat(record + 12);  // the stored scalar is negated
    if (!withinLimit(points_[i]) || !withinLimit(values_[i])) {
      clear();
      return false;
    }
  }
  const int last = kRacingLineSegments;  // the closing entry
  points_[last] = points_[0];
  values_[last] = values_[0];

  // Tangent = mean of the differences to the previous and the next point,
  // i.e. half the chord from previous to next; point 0's previous is 232.
  for (int i = 0; i < kRacingLineSegments; ++i) {
    const int previous = i == 0 ? kRacingLineSegments - 1 : i - 1;
    const maths::Vec3 d1 = maths::subtract(points_[i], points_[previous]);
    const maths::Vec3 d2 = maths::subtract(points_[i + 1], points_[i]);
    tangents_[i] = maths::add(d1, maths::scale(0.5f, maths::subtract(d2, d1)));
    const float a1 = values_[i] - values_[previous];
    const float a2 = values_[i + 1] - values_[i];
    valueSlopes_[i] = a1 + 0.5f * (a2 - a1);
  }
  tangents_[last] = tangents_[0];
  valueSlopes_[last] = valueSlopes_[0];
  loaded_ = true;
  return true;
}

void RacingLine::sample(RacingLineSample& out, int segment, float position) const {
  const int i = segment;
  out.origin = maths::hermite(points_[i], points_[i + 1], tangents_[i], tangents_[i + 1], position);
  out.velocity = maths::hermiteDerivative(points_[i], points_[i + 1], tangents_[i], tangents_[i + 1], position);
  out.forward = maths::normalize(out.velocity);
  if (!maths::isFinite(out.forward)) out.forward = {0, 1, 0};  // no direction here
  out.right = maths::normalize(maths::cross(out.forward, {0, 0, 1}));
  if (!maths::isFinite(out.right)) out.right = {1, 0, 0};  // travelling straight up or down
  out.up = maths::normalize(maths::cross(out.right, out.forward));
  out.value = maths::hermite(values_[i], values_[i + 1], valueSlopes_[i], valueSlopes_[i + 1], position);
}

}  // namespace content
