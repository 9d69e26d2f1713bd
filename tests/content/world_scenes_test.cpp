// The seventeen generated camera scenes, read and played with the saver's
// own keyframe reader: well-formed, 3 to 8 seconds, distinct, and keeping
// the followed car in the picture for most of each move.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "maths/interpolation.h"
#include "anim/keyframe_track.h"
#include "data/data_file.h"
#include "world_archive.h"

namespace {

using world_test::BuiltArchive;

constexpr int kScenes = 17;

std::string sceneName(int i) { return "scene" + std::to_string(i) + ".txt"; }

anim::KeyframeTrack loadScene(int i) {
  anim::KeyframeTrack track;
  data::DataFile file;
  EXPECT_TRUE(file.open(sceneName(i))) << sceneName(i);
  anim::loadKeyframes(track, file);
  anim::prepareTrack(track);
  return track;
}



// Whether the car's origin (the car frame's origin) lies in front of the eye
// and inside the saver's 60-degree, 4 × 3 view for the pose.
bool originInView(const anim::TrackPose& pose) {
  const maths::Matrix4 m = maths::toMatrix(pose.rotation);
  const maths::Vec3 forward{m[0], m[4], m[8]}, up{m[2], m[6], m[10]};
  const maths::Vec3 right = maths::cross(forward, up);
  const maths::Vec3 toCar{-pose.position.x, -pose.position.y, -pose.position.z};
  const float depth = maths::dot(toCar, forward);
  if (depth <= 0.2f) return false;  // behind the eye or inside the near plane
  const float half = std::tan(30.0f * 3.14159265f / 180.0f);
  return std::fabs(maths::dot(toCar, up)) <= half * depth && std::fabs(maths::dot(toCar, right)) <= half * 4.0f / 3.0f * depth;
}

class WorldScenes : public BuiltArchive {};

TEST_F(WorldScenes, EveryTrackIsPlayableAndLastsThreeToEightSeconds) {
  for (int i = 0; i < kScenes; ++i) {
    SCOPED_TRACE(sceneName(i));
    const anim::KeyframeTrack track = loadScene(i);
    ASSERT_GE(track.size(), 2u);
    EXPECT_TRUE(anim::isPlayable(track));
    EXPECT_EQ(track[0].time, 0.0f);  // the first frame of the shot is a key
    for (std::size_t k = 1; k < track.size(); ++k) EXPECT_GT(track[k].time, track[k - 1].time);
    // Scene clock: six units a second.
    EXPECT_GE(track.back().time, 18.0f);
    EXPECT_LE(track.back().time, 48.0f);
    for (std::size_t k = 0; k < track.size(); ++k) {
      const maths::Quaternion& q = track[k].rotation;
      EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    }
  }
}

TEST_F(WorldScenes, TheCarStaysInThePictureForMostOfEachMove) {
  for (int i = 0; i < kScenes; ++i) {
    SCOPED_TRACE(sceneName(i));
    const anim::KeyframeTrack track = loadScene(i);
    ASSERT_GE(track.size(), 2u);
    const float end = track.back().time;
    const int samples = 240;
    int inView = 0;
    for (int k = 0; k < samples; ++k) {
      const anim::TrackPose pose = anim::evaluate(track, end * k / samples);
      ASSERT_FALSE(pose.ended);
      if (originInView(pose)) ++inView;
    }
    EXPECT_GE(inView, samples * 6 / 10) << inView << " of " << samples;
  }
}

TEST_F(WorldScenes, MovesAreDistinct) {
  std::vector<anim::KeyframeTrack> tracks;
  for (int i = 0; i < kScenes; ++i) tracks.push_back(loadScene(i));
  auto view = [](const anim::TrackPose& pose) {
    const maths::Matrix4 m = maths::toMatrix(pose.rotation);
    return maths::Vec3{m[0], m[4], m[8]};
  };
  for (int a = 0; a < kScenes; ++a)
    for (int b = a + 1; b < kScenes; ++b) {
      // Compare where the eye is and where it looks at the same fractions of
      // each move (a tenth of a world unit, or about six degrees, counts one).
      float apart = 0;
      for (int k = 0; k <= 10; ++k) {
        const anim::TrackPose pa = anim::evaluate(tracks[a], tracks[a].back().time * k / 10.5f);
        const anim::TrackPose pb = anim::evaluate(tracks[b], tracks[b].back().time * k / 10.5f);
        const maths::Vec3 va = view(pa), vb = view(pb);
        apart += std::hypot(pa.position.x - pb.position.x, pa.position.y - pb.position.y, pa.position.z - pb.position.z) +
                 10 * std::hypot(va.x - vb.x, va.y - vb.y, va.z - vb.z);
      }
      EXPECT_GT(apart / 11, 2.0f) << sceneName(a) << " and " << sceneName(b);
    }
}

}  // namespace
