// Per-frame cost of the race and the camera: 18 cars advanced and sampled on
// their racing lines, the director's update and its pure apply step
// (placeCamera). At 60 frames per second a frame has 16.7 ms; this work
// should stay a negligible share of it.
#include <benchmark/benchmark.h>

#include <string>

#include "anim/camera_director.h"
#include "maths/random.h"
#include "data/data_file.h"
#include "support/anim_fixtures.h"

namespace {

// A six-key move around the car, like the authored scenes.
const char* const kSceneText =
    "keyframe\nposition V(0 -40 8)\nquaternion Q(0 0 0.70710678 0.70710678)\ntime 0\nend\n"
    "keyframe\nposition V(20 -20 6)\nquaternion Q(0 0 0.5 0.8660254)\ntime 6\nend\n"
    "keyframe\nposition V(30 10 4)\nquaternion Q(0 0 0.2588190 0.9659258)\ntime 12\nend\n"
    "keyframe\nposition V(10 40 5)\nquaternion Q(0 0 -0.2588190 0.9659258)\ntime 18\nend\n"
    "keyframe\nposition V(-20 20 7)\nquaternion Q(0 0 -0.5 0.8660254)\ntime 24\nend\n"
    "keyframe\nposition V(-30 -10 9)\nquaternion Q(0 0 -0.70710678 0.70710678)\ntime 30\nend\nENDKEYS\n";

void setUpRace(anim::CameraDirector& director) {
  anim::resetRaceState();
  for (int i = 0; i < anim::kRacingLineCount; ++i) testsupport::loadCircle(anim::racingLines()[i], 150.0f + 2 * i);
  maths::seedRandom(1);
  anim::resetRace();
  for (anim::KeyframeTrack& track : director.sceneTracks) {
    data::DataFile file;
    const std::string text = kSceneText;
    file.openMemory(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
    track.clear();
    anim::loadKeyframes(track, file);
    anim::prepareTrack(track);
  }
  director.chooseFollowedCar(anim::raceCars());
  director.nextShot();
}

// One frame's race and camera work, as the frame loop does it.
void BM_RaceAndCameraFrame(benchmark::State& state) {
  anim::CameraDirector director;
  setUpRace(director);
  const float dt = 1.0f / 60;
  for (auto _ : state) {
    anim::sceneTime() += dt * 6;
    for (anim::RaceCar* car : anim::raceCars()) car->advance(dt);
    director.update();
    if (director.shotEnded) {
      director.chooseFollowedCar(anim::raceCars());
      director.nextShot();
    }
    director.placeCamera();
    benchmark::DoNotOptimize(director.position);
  }
}
BENCHMARK(BM_RaceAndCameraFrame);

void BM_RacingLineSample(benchmark::State& state) {
  content::RacingLine line;
  testsupport::loadCircle(line, 150.0f);
  content::RacingLineSample sample;
  int segment = 0;
  for (auto _ : state) {
    line.sample(sample, segment, 0.37f);
    segment = segment == 232 ? 0 : segment + 1;
    benchmark::DoNotOptimize(sample.origin);
  }
}
BENCHMARK(BM_RacingLineSample);

void BM_ScriptedCameraUpdate(benchmark::State& state) {
  anim::CameraDirector director;
  setUpRace(director);
  director.scripted = true;
  director.track = &director.sceneTracks[0];
  float t = 0;
  for (auto _ : state) {
    anim::sceneTime() = t;
    director.update();
    director.placeCamera();
    t = t >= 29.9f ? 0 : t + 0.1f;  // across all five segments
    benchmark::DoNotOptimize(director.forward);
  }
}
BENCHMARK(BM_ScriptedCameraUpdate);

}  // namespace

BENCHMARK_MAIN();
