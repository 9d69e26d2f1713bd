// Keyframe tracks: scripted camera moves read from keyframe text files
// ("scene%d.txt"), prepared once (position tangents and Bezier control
// rotations) and evaluated at the scene time. Positions are Hermite curves
// between keys, rotations cubic Bezier curves of slerps. Times are in scene
// units (six per second); positions and rotations are in the followed car's
// local frame.
//
// Text format, one item per line (leading spaces skipped, keywords are
// case-sensitive prefixes):
//   keyframe                       starts a key
//   position V(x y z)              gradient V(x y z)
//   quaternion Q(x y z w)          time t            freeze
//   end                            ends the key
//   ENDKEYS                        ends the file
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maths/quaternion.h"
#include "maths/vec3.h"

namespace data {
class DataFile;
}

namespace anim {

class Keyframe {
 public:
  Keyframe();
  virtual ~Keyframe() = default;

  float time;            // scene units; NaN until a "time" line sets it
  bool freeze = false;   // read from the file; playback does not use it
  maths::Vec3 position{0, 0, 0};
  maths::Vec3 gradient{0, 0, 0};                // position tangent, set by prepareTrack
  maths::Quaternion rotation{0, 0, 0, 0};       // (0, 0, 0, 0) gives the identity matrix
  maths::Quaternion rotationIn{0, 1, 0, 1};     // Bezier control before the key
  maths::Quaternion rotationOut{0, 1, 0, 1};    // Bezier control after the key
};

// The keys of one move in file order; owns them.
class KeyframeTrack {
 public:
  KeyframeTrack() = default;
  KeyframeTrack(KeyframeTrack&&) = default;
  KeyframeTrack& operator=(KeyframeTrack&&) = default;
  virtual ~KeyframeTrack() = default;

  void append(std::unique_ptr<Keyframe> key) { keys_.push_back(std::move(key)); }
  void clear() { keys_.clear(); }
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  Keyframe& operator[](std::size_t i) { return *keys_[i]; }
  const Keyframe& operator[](std::size_t i) const { return *keys_[i]; }
  const Keyframe& back() const { return *keys_.back(); }

 private:
  std::vector<std::unique_ptr<Keyframe>> keys_;
};

// Appends the keys of one keyframe file to `track`, reading `file` line by
// line from its position. Reading stops at "ENDKEYS" or at the end of the
// data; a key the data ends inside (before its "end" line) is dropped.
// Numbers that do not parse, and numbers that are not finite, leave the
// field as it was.
void loadKeyframes(KeyframeTrack& track, data::DataFile& file);

// The same from any line reader with DataFile::readLine's contract: fills
// the line, returns false once the data has ended (the line of that call
// still counts).
using LineReader = std::function<bool(std::string& line)>;
void loadKeyframeLines(KeyframeTrack& track, const LineReader& readLine);

// Derives every key's gradient and control rotations. Needs two keys; a
// shorter track is left as it is.
void prepareTrack(KeyframeTrack& track);

// True when the track can be played: at least two keys, every key timed,
// and every number evaluation reads finite.
bool isPlayable(const KeyframeTrack& track);

struct TrackPose {
  maths::Vec3 position{0, 0, 0};
  maths::Quaternion rotation{0, 0, 0, 0};
  bool ended = false;
};

// The pose at scene time t: within the first segment, in key order, whose
// key times bracket t (start ≤ t < end). When no segment does (t before the
// first key, at or after the last), the track has ended and the pose is the
// last key's. A track of fewer than two keys has always ended.
TrackPose evaluate(const KeyframeTrack& track, float t);

}  // namespace anim
