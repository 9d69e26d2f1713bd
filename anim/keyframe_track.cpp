// Reading, preparing and evaluating keyframe tracks.
#include "anim/keyframe_track.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "maths/interpolation.h"
#include "data/data_file.h"

namespace anim {
namespace {

// Slerp fraction that places a key's control rotations relative to its neighbours.
constexpr float kThird = 0.33333334f;

// A line shorter than the keyword never matches, and case must agree, so "ENDKEYS" does not count
// as "end".
bool startsWith(const std::string& line, const char* keyword) {
  return line.compare(0, std::strlen(keyword), keyword) == 0;
}

// Scans `line` with a scanf format of `count` floats and stores the values
// into `fields` in order, as scanf would: up to the first one that does not
// match. A value that is not finite (nan, inf, overflow) stops it as well.
void scanFloats(const std::string& line, const char* format, float* const* fields, int count) {
  // Four slots fit the widest format, the quaternion; sscanf gives EOF, a negative count, when the
  // line ends before the first field, and then nothing is stored.
  float values[4];
  const int matched = std::sscanf(line.c_str(), format, &values[0], &values[1], &values[2], &values[3]);
  for (int i = 0; i < matched && i < count; ++i) {
    // Example: "position V(1 inf 3)" stores x = 1 and leaves y and z unchanged.
    if (!std::isfinite(values[i])) return;
    *fields[i] = values[i];
  }
}

// Each keyword is tested on its own; a line starting with none of them, such as "end", leaves the
// key unchanged.
void applyKeyLine(Keyframe& key, const std::string& line) {
  if (startsWith(line, "position")) {
    float* const fields[] = {&key.position.x, &key.position.y, &key.position.z};
    scanFloats(line, "position V(%f %f %f)", fields, 3);
  }
  if (startsWith(line, "gradient")) {
    float* const fields[] = {&key.gradient.x, &key.gradient.y, &key.gradient.z};
    scanFloats(line, "gradient V(%f %f %f)", fields, 3);
  }
  if (startsWith(line, "quaternion")) {
    float* const fields[] = {&key.rotation.x, &key.rotation.y, &key.rotation.z, &key.rotation.w};
    scanFloats(line, "quaternion Q(%f %f %f %f)", fields, 4);
  }
  if (startsWith(line, "time")) {
    float* const fields[] = {&key.time};
    scanFloats(line, "time %f", fields, 1);
  }
  if (startsWith(line, "freeze")) key.freeze = true;
}

bool isFinite(const maths::Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool isFinite(const maths::Matrix4& m) {
  for (float e : m) {
    if (!std::isfinite(e)) return false;
  }
  return true;
}

}  // namespace

// NaN compares false with every time, so an untimed key never brackets t in evaluate and
// isPlayable rejects its track.
Keyframe::Keyframe() : time(std::numeric_limits<float>::quiet_NaN()) {}

void loadKeyframes(KeyframeTrack& track, data::DataFile& file) {
  loadKeyframeLines(track, [&file](std::string& line) { return file.readLine(line); });
}

void loadKeyframeLines(KeyframeTrack& track, const LineReader& readLine) {
  std::string line;
  bool more = true;
  while (more) {
    more = readLine(line);
    // Between keys, any line other than these two is skipped.
    if (startsWith(line, "ENDKEYS")) return;
    if (!startsWith(line, "keyframe")) continue;

    auto key = std::make_unique<Keyframe>();
    bool closed = false;
    // When the data ends on the "end" line itself, the key is still kept.
    while (more && !closed) {
      more = readLine(line);
      applyKeyLine(*key, line);
      closed = startsWith(line, "end");
    }
    // The unfinished key is freed by its unique_ptr and never reaches the track.
    if (!closed) return;  // the data ended inside the key
    track.append(std::move(key));
  }
}

void prepareTrack(KeyframeTrack& track) {
  const std::size_t n = track.size();
  if (n < 2) return;

  Keyframe& first = track[0];
  first.rotationOut = slerp(first.rotation, track[1].rotation, kThird);
  first.gradient = subtract(track[1].position, first.position);

  for (std::size_t i = 1; i + 1 < n; ++i) {
    Keyframe& key = track[i];
    const Keyframe& previous = track[i - 1];
    const Keyframe& next = track[i + 1];
    const maths::Vec3 dPrevious = subtract(key.position, previous.position);
    const maths::Vec3 dNext = subtract(next.position, key.position);
    // The tangent is the mean of the two chords: positions 0, 2, 6 along x give chords 2 and 4 and
    // a gradient of 3.
    key.gradient = add(dPrevious, scale(0.5f, subtract(dNext, dPrevious)));

    // The negative fraction turns away from the previous key, so a and b both lead onward;
    // rotationOut is taken toward their midpoint and rotationIn the same turn the other way.
    const maths::Quaternion a = slerp(key.rotation, previous.rotation, -kThird);
    const maths::Quaternion b = slerp(key.rotation, next.rotation, kThird);
    const maths::Quaternion middle = slerp(a, b, 0.5f);
    key.rotationIn = slerp(key.rotation, middle, -1.0f);
    key.rotationOut = slerp(key.rotation, middle, 1.0f);
  }

  Keyframe& last = track[n - 1];
  const Keyframe& beforeLast = track[n - 2];
  last.rotationIn = slerp(last.rotation, beforeLast.rotation, kThird);
  last.gradient = subtract(last.position, beforeLast.position);
}

// Checks the derived fields too, so it is meaningful only after prepareTrack; the matrix is tested
// because update builds the camera axes from it.
bool isPlayable(const KeyframeTrack& track) {
  if (track.size() < 2) return false;
  for (std::size_t i = 0; i < track.size(); ++i) {
    const Keyframe& key = track[i];
    if (!std::isfinite(key.time) || !isFinite(key.position) || !isFinite(key.gradient) ||
        !isFinite(key.rotation) || !isFinite(key.rotationIn) || !isFinite(key.rotationOut) ||
        !isFinite(toMatrix(key.rotation))) {
      return false;
    }
  }
  return true;
}

TrackPose evaluate(const KeyframeTrack& track, float t) {
  TrackPose pose;
  const std::size_t n = track.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Keyframe& k0 = track[i];
    const Keyframe& k1 = track[i + 1];
    if (k0.time <= t && t < k1.time) {
      // The bracket test makes k1.time larger than k0.time, so the division is safe: keys at 0 and
      // 6 with t = 3 give u = 0.5.
      const float u = (t - k0.time) / (k1.time - k0.time);
      pose.position = maths::hermite(k0.position, k1.position, k0.gradient, k1.gradient, u);
      pose.rotation = bezierSlerp(k0.rotation, k1.rotation, k0.rotationOut, k1.rotationIn, u);
      return pose;
    }
  }
  // No segment brackets t: the track has ended and holds its final pose.
  pose.ended = true;
  // An empty track gives the zero position and the zero quaternion.
  if (n > 0) {
    pose.position = track.back().position;
    pose.rotation = track.back().rotation;
  }
  return pose;
}

}  // namespace anim
