// Keyframe files: loading, preparing and playing any bytes must neither
// crash nor read out of bounds, and a track the camera accepts must never
// give it a non-finite view.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "anim/camera_director.h"
#include "anim/keyframe_track.h"
#include "data/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 1 << 20) return 0;
  data::DataFile file;
  file.openMemory(bytes, static_cast<std::uint32_t>(size));
  anim::KeyframeTrack track;
  anim::loadKeyframes(track, file);
  anim::prepareTrack(track);
  const bool playable = anim::isPlayable(track);

  // Times around and between every key, as the scene clock would meet them.
  anim::CameraDirector director;
  content::RacingLineSample carFrame;
  carFrame.origin = {10, -20, 1};
  director.carFrame = &carFrame;
  director.scripted = true;
  director.track = &track;
  for (std::size_t i = 0; i < track.size() && i < 64; ++i) {
    const float key = track[i].time;
    for (float t : {key, key - 0.5f, key + 0.25f, key + 1e-3f}) {
      const anim::TrackPose pose = anim::evaluate(track, t);
      if (pose.ended && track.size() > 0 && !(pose.position.x == track.back().position.x)) __builtin_trap();
      anim::sceneTime() = t;
      director.shotEnded = false;
      director.update();
      director.placeCamera();
      if (playable &&
          (!maths::isFinite(director.position) || !maths::isFinite(director.forward) || !maths::isFinite(director.up))) {
        __builtin_trap();
      }
      if (!playable && !director.shotEnded) __builtin_trap();  // an unplayable track ends at once
    }
  }
  return 0;
}
