/*
 * Checks the keyframe text parser, track preparation and playback. loadKeyframes appends the keys
 * it reads from a memory DataFile: a key runs from a "keyframe" line to an "end" line, and an
 * "ENDKEYS" line stops reading. prepareTrack recomputes each key's gradient and rotation controls,
 * and evaluate, run here only on prepared tracks, returns a pose for a time together with whether
 * the track has ended. isPlayable decides whether a track can be played at all.
 */
#include "anim/keyframe_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "maths/interpolation.h"
#include "data/data_file.h"

namespace anim {
namespace {

// Returns the keys as the loader left them, without preparation.
KeyframeTrack loadText(const std::string& text) {
  data::DataFile file;
  file.openMemory(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
  KeyframeTrack track;
  loadKeyframes(track, file);
  return track;
}

// evaluate and isPlayable are only run on tracks that have been through prepareTrack.
KeyframeTrack preparedTrack(const std::string& text) {
  KeyframeTrack track = loadText(text);
  prepareTrack(track);
  return track;
}

void expectVec(const maths::Vec3& actual, const maths::Vec3& expected, float tolerance = 0) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectQuat(const maths::Quaternion& actual, const maths::Quaternion& expected, float tolerance = 0) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// All seven components, of both position and rotation, must be finite.
bool isFinite(const TrackPose& pose) {
  return std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.position.z) &&
         std::isfinite(pose.rotation.x) && std::isfinite(pose.rotation.y) && std::isfinite(pose.rotation.z) &&
         std::isfinite(pose.rotation.w);
}

// A key at time t, position p, rotation by `degrees` about +Z.
std::string key(float t, const maths::Vec3& p, float degrees) {
  // Half the angle in radians, degrees · π / 360, so the quaternion is (0, 0, sin half, cos half);
  // %.9g keeps enough digits for a float to round-trip.
  const double half = degrees * 3.14159265358979323846 / 360.0;
  char text[256];
  std::snprintf(text, sizeof text, "keyframe\nposition V(%g %g %g)\nquaternion Q(0 0 %.9g %.9g)\ntime %g\nend\n",
                p.x, p.y, p.z, std::sin(half), std::cos(half), t);
  return text;
}

maths::Quaternion aboutZ(float degrees) {
  const double half = degrees * 3.14159265358979323846 / 360.0;
  return {0, 0, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))};
}

TEST(LoadKeyframes, ReadsKeysInFileOrder) {
  // CRLF endings, leading spaces, comment lines, text between keys and words after keyframe or end
  // are all tolerated; ENDKEYS stops reading, so the key at time 99 never loads.
  const KeyframeTrack track = loadText(
      "# a camera move\r\n"
      "keyframe\r\n"
      "   position V(1.5 -2 3)\r\n"
      "quaternion Q(0.1 0.2 0.3 0.9)\r\n"
      "time 0\r\n"
      "gradient V(7 8 9)\r\n"
      "end\r\n"
      "something between keys\n"
      "keyframe 2\n"
      "time 12.5\n"
      "freeze\n"
      "position V(4 5 6)\n"
      "position V(40 50 60)\n"
      "end of key\n"
      "ENDKEYS\n"
      "keyframe\ntime 99\nend\n");
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[0].time, 0.0f);
  expectVec(track[0].position, {1.5f, -2, 3});
  expectVec(track[0].gradient, {7, 8, 9});
  expectQuat(track[0].rotation, {0.1f, 0.2f, 0.3f, 0.9f});
  EXPECT_FALSE(track[0].freeze);
  EXPECT_EQ(track[1].time, 12.5f);
  EXPECT_TRUE(track[1].freeze);
  expectVec(track[1].position, {40, 50, 60});  // the last occurrence wins
  expectQuat(track[1].rotation, {0, 0, 0, 0});  // no quaternion line
  expectQuat(track[1].rotationIn, {0, 1, 0, 1});
}

TEST(LoadKeyframes, RecognisesKeywordsOnlyWhereTheyBelong) {
  // Keywords count only in context: a field outside a key and a keyframe line inside one are
  // ignored, and ENDKEYS inside a key does not stop reading.
  const KeyframeTrack track = loadText(
      "position V(9 9 9)\n"        // outside a key: ignored
      "keyframe\n"
      "ENDKEYS\n"                  // inside a key: an ordinary line
      "keyframe\n"                 // inside a key: ignored
      "time 1\n"
      "Position V(5 5 5)\n"        // keywords are case-sensitive
      "end\n"
      "keyframe\ntime 2\nend\n"
      "ENDKEYS\n");
  ASSERT_EQ(track.size(), 2u);
  expectVec(track[0].position, {0, 0, 0});
  EXPECT_EQ(track[0].time, 1.0f);
  EXPECT_EQ(track[1].time, 2.0f);
}

TEST(LoadKeyframes, SurvivesBadInput) {
  const std::string longPadding(300, ' ');
  struct Case {
    const char* name;
    std::string text;
    std::size_t keys;
    maths::Vec3 firstPosition;
  };
  // A failed parse keeps the components read before it and leaves the rest at 0: V(1 x 3) gives
  // (1, 0, 0), and 1e999 overflows to give (1, 2, 0). A key cut off before its end line is
  // dropped.
  const Case cases[] = {
      {"empty", "", 0, {0, 0, 0}},
      {"no ENDKEYS", "keyframe\nposition V(1 2 3)\ntime 0\nend\nkeyframe\ntime 1\nend\n", 2, {1, 2, 3}},
      {"last end without line feed", "keyframe\nposition V(1 2 3)\ntime 0\nend", 1, {1, 2, 3}},
      {"ends inside a key", "keyframe\ntime 0\nend\nkeyframe\nposition V(4 5 6)\ntime 3\n", 1, {0, 0, 0}},
      {"ends on a keyframe line", "keyframe\ntime 0\nend\nkeyframe", 1, {0, 0, 0}},
      {"long line", "keyframe\nposition V(1 2" + longPadding + "3)\ntime 0\nend\n", 1, {1, 2, 3}},
      {"long unknown line", "keyframe\n" + std::string(5000, 'x') + "\nposition V(1 2 3)\nend\n", 1, {1, 2, 3}},
      {"number that does not parse", "keyframe\nposition V(1 x 3)\nend\n", 1, {1, 0, 0}},
      {"missing literal", "keyframe\nposition (1 2 3)\nend\n", 1, {0, 0, 0}},
      {"nan", "keyframe\nposition V(nan 2 3)\nend\n", 1, {0, 0, 0}},
      {"infinity after a number", "keyframe\nposition V(1 inf 3)\nend\n", 1, {1, 0, 0}},
      {"overflow", "keyframe\nposition V(1 2 1e999)\nend\n", 1, {1, 2, 0}},
      {"binary", std::string("keyframe\n\0\xff\x01position V(1 2 3)\nend\n", 34), 1, {0, 0, 0}},
  };
  // The binary case's length of 34 keeps its embedded zero byte, and the bytes in front of
  // position stop that line being read as a field.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyframeTrack track = loadText(c.text);
    ASSERT_EQ(track.size(), c.keys);
    if (c.keys > 0) expectVec(track[0].position, c.firstPosition);
  }
  // Non-finite times are refused too: the key stays untimed.
  const KeyframeTrack untimed = loadText("keyframe\ntime nan\nend\nkeyframe\ntime -inf\nend\n");
  ASSERT_EQ(untimed.size(), 2u);
  EXPECT_TRUE(std::isnan(untimed[0].time));
  EXPECT_TRUE(std::isnan(untimed[1].time));
}

TEST(LoadKeyframes, AppendsToATrack) {
  data::DataFile file;
  const std::string text = "keyframe\ntime 0\nend\nENDKEYS\n";
  KeyframeTrack track;
  for (int i = 0; i < 2; ++i) {
    file.openMemory(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
    // Each pass reopens the same text, and the second load appends to the first key rather than
    // replacing it.
    file.seek(0, 0);
    loadKeyframes(track, file);
  }
  EXPECT_EQ(track.size(), 2u);
}

TEST(PrepareTrack, TwoKeysMoveOnTheChordAtConstantSpeed) {
  const KeyframeTrack track = preparedTrack(key(0, {0, 0, 0}, 0) + key(10, {10, -20, 30}, 90) + "ENDKEYS\n");
  // With two keys, both gradients equal the chord (10, −20, 30), so the curve is a straight line
  // at constant speed: time 2.5 of 10 lands a quarter of the way along.
  expectVec(track[0].gradient, {10, -20, 30});
  expectVec(track[1].gradient, {10, -20, 30});
  expectVec(evaluate(track, 2.5f).position, {2.5f, -5, 7.5f}, 1e-5f);
  expectVec(evaluate(track, 5.0f).position, {5, -10, 15}, 1e-5f);
}

TEST(PrepareTrack, GradientLinesInTheFileDoNotChangePlayback) {
  const std::string plain = key(0, {0, 0, 0}, 0) + key(4, {3, 1, 0}, 20) + key(9, {5, 5, 2}, 50);
  const std::string gradientLine = "gradient V(100 -100 100)\n";
  std::string withGradients = plain;
  // Each gradient line goes in front of a time line, and the next search starts past the inserted
  // text so the same time is not found again.
  for (std::size_t at = withGradients.find("time"); at != std::string::npos;
       at = withGradients.find("time", at + gradientLine.size() + 1)) {
    withGradients.insert(at, gradientLine);
  }
  // Three keys give three insertions.
  ASSERT_EQ(withGradients.size(), plain.size() + 3 * gradientLine.size());
  const KeyframeTrack a = preparedTrack(plain);
  const KeyframeTrack b = preparedTrack(withGradients);
  for (float t : {0.0f, 1.3f, 4.0f, 7.7f}) {
    // Equal to the last bit: the gradients given in the file leave playback unchanged.
    expectVec(evaluate(a, t).position, evaluate(b, t).position);
    expectQuat(evaluate(a, t).rotation, evaluate(b, t).rotation);
  }
}

TEST(PrepareTrack, InteriorGradientIsHalfTheChordAndControlsSitAtThirds) {
  const KeyframeTrack track = preparedTrack(key(0, {0, 0, 0}, 0) + key(3, {2, 4, 0}, 30) + key(6, {6, 4, 2}, 60));
  // The middle key's gradient is half of last minus first: (6, 4, 2) / 2 = (3, 2, 1).
  expectVec(track[1].gradient, {3, 2, 1}, 1e-6f);
  // Rotations evenly spaced about one axis: the controls lie at the thirds.
  expectQuat(track[0].rotationOut, aboutZ(10), 1e-6f);
  expectQuat(track[1].rotationIn, aboutZ(20), 1e-6f);
  expectQuat(track[1].rotationOut, aboutZ(40), 1e-6f);
  expectQuat(track[2].rotationIn, aboutZ(50), 1e-6f);
  // … so the rotation turns at a steady rate through the keys.
  expectQuat(evaluate(track, 1.5f).rotation, aboutZ(15), 1e-5f);
  // Time 4 is a third of the way from 3 to 6, so the rotation between 30° and 60° reads 40°.
  expectQuat(evaluate(track, 4.0f).rotation, aboutZ(40), 1e-5f);
}

TEST(Evaluate, AtAfterAndBeforeKeyTimes) {
  const KeyframeTrack track =
      preparedTrack(key(2, {1, 1, 1}, 0) + key(5, {4, 0, 2}, 40) + key(9, {6, 6, 6}, 80) + "ENDKEYS\n");
  struct Case {
    float t;
    bool ended;
    maths::Vec3 position;
    float degrees;
  };
  // Before the first key, and from the last key's time on, the pose has ended and holds the last
  // key.
  const Case cases[] = {
      {2.0f, false, {1, 1, 1}, 0},    // the first key's time starts its segment
      {5.0f, false, {4, 0, 2}, 40},   // an interior key's time: u = 0 of the next segment
      {9.0f, true, {6, 6, 6}, 80},    // the last key's time has ended the track
      {50.0f, true, {6, 6, 6}, 80},
      {1.99f, true, {6, 6, 6}, 80},   // before the first key: ended at once
      {-3.0f, true, {6, 6, 6}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const TrackPose pose = evaluate(track, c.t);
    EXPECT_EQ(pose.ended, c.ended);
    expectVec(pose.position, c.position, 1e-6f);
    expectQuat(pose.rotation, aboutZ(c.degrees), 1e-6f);
  }
  // Just short of the last key, the track is still running.
  EXPECT_FALSE(evaluate(track, 8.999f).ended);
}

TEST(Evaluate, EqualKeyTimesNeverFormASegment) {
  const KeyframeTrack track =
      preparedTrack(key(0, {0, 0, 0}, 0) + key(5, {1, 0, 0}, 10) + key(5, {2, 0, 0}, 20) + key(10, {3, 0, 0}, 30));
  // Two keys sharing time 5 still leave the track playable, and every pose from −1 to 12 stays
  // finite.
  EXPECT_TRUE(isPlayable(track));
  for (float t = -1; t < 12; t += 0.25f) {
    const TrackPose pose = evaluate(track, t);
    EXPECT_TRUE(isFinite(pose)) << t;
  }
  expectVec(evaluate(track, 5.0f).position, {2, 0, 0}, 1e-6f);  // the segment starting at the third key

  // When all keys share one time there is no segment, so the pose has ended at the last key's
  // position.
  const KeyframeTrack stuck = preparedTrack(key(4, {1, 0, 0}, 0) + key(4, {2, 0, 0}, 10));
  const TrackPose pose = evaluate(stuck, 4.0f);
  EXPECT_TRUE(pose.ended);
  expectVec(pose.position, {2, 0, 0});
}

TEST(Evaluate, ShortTracksHaveEndedAndAreNotPlayable) {
  const KeyframeTrack empty;
  // An empty track has ended and still returns a finite pose.
  EXPECT_TRUE(evaluate(empty, 0).ended);
  EXPECT_TRUE(isFinite(evaluate(empty, 0)));
  EXPECT_FALSE(isPlayable(empty));

  // A single key has ended at once and holds that key's position.
  KeyframeTrack one = preparedTrack(key(0, {7, 8, 9}, 30));
  const TrackPose pose = evaluate(one, 0);
  EXPECT_TRUE(pose.ended);
  expectVec(pose.position, {7, 8, 9});
  EXPECT_FALSE(isPlayable(one));
}

TEST(IsPlayable, NeedsTimedFiniteKeys) {
  EXPECT_TRUE(isPlayable(preparedTrack(key(0, {0, 0, 0}, 0) + key(1, {1, 0, 0}, 0))));
  // A key with no time line makes the track unplayable.
  EXPECT_FALSE(isPlayable(preparedTrack(key(0, {0, 0, 0}, 0) + "keyframe\nposition V(1 0 0)\nend\n")));
  // Finite keys whose rotation matrix overflows.
  EXPECT_FALSE(isPlayable(
      preparedTrack(key(0, {0, 0, 0}, 0) + "keyframe\ntime 1\nquaternion Q(1e30 0 0 1)\nend\n")));
}

TEST(Evaluate, KeyWithoutQuaternionGivesTheIdentityView) {
  const KeyframeTrack track = preparedTrack("keyframe\ntime 0\nend\nkeyframe\ntime 1\nend\n");
  // A key with no quaternion line still yields the identity matrix, both at time 0 and past the
  // end at time 3.
  EXPECT_EQ(maths::toMatrix(evaluate(track, 0.0f).rotation), maths::identityMatrix());
  EXPECT_EQ(maths::toMatrix(evaluate(track, 3.0f).rotation), maths::identityMatrix());
}

}  // namespace
}  // namespace anim
