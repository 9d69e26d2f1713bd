// The run's trace: one JSON Lines record of the scene's state per frame.
#include "shell/scene.h"

#include <string>

#include "anim/camera_director.h"
#include "anim/race.h"
#include "render/sun_flare.h"
#include "shell/run_record.h"

namespace shell {

// The followed car's index is found by comparing pointers with each car in raceCars; it is -1 when
// the camera follows none of them.
std::string traceLine(const RunScene& run, long frameNumber, float dt) {
  const anim::CameraDirector& camera = anim::cameraDirector();
  JsonLine line;
  long followed = -1;
  const anim::RaceCarList& cars = anim::raceCars();
  for (std::size_t i = 0; i < cars.size(); ++i) {
    if (cars[i] == camera.followedCar) followed = static_cast<long>(i);
  }
  line.field("frame", frameNumber)
      .field("dt", static_cast<double>(dt))
      .field("sceneTime", static_cast<double>(anim::sceneTime()))
      .field("followedCar", followed)
      .field("scripted", camera.scripted)
      .field("scene", static_cast<long>(camera.sceneIndex))
      .field("shotEnded", run.shotEndedThisFrame)
      .vector("position", camera.position.x, camera.position.y, camera.position.z)
      .vector("forward", camera.forward.x, camera.forward.y, camera.forward.z)
      .vector("up", camera.up.x, camera.up.y, camera.up.z)
      .field("fov", static_cast<double>(camera.fov))
      .field("restartCounter", static_cast<long>(run.cycle.restartCounter))
      .field("restartTarget", static_cast<long>(run.cycle.restartTarget))
      .field("transitionActive", run.transition.active())
      .field("transitionStyle", static_cast<long>(run.cycle.transitionStyle))
      .field("transitionTime", static_cast<double>(run.transition.time()))
      .field("framesPerSecond", static_cast<long>(run.fps.framesPerSecond()))
      .field("sunVisible", render::sunFlare().visible);
  // Cars appear in raceCars order. Each car's racing line is written as its index in racingLines,
  // found by address, or -1 when the car's line is not one of those elements.
  line.beginArray("cars");
  for (const anim::RaceCar* car : cars) {
    long lineIndex = -1;
    for (std::size_t k = 0; k < anim::racingLines().size(); ++k) {
      if (car->racingLine == &anim::racingLines()[k]) lineIndex = static_cast<long>(k);
    }
    line.beginItem()
        .field("segment", static_cast<long>(car->segment))
        .field("segmentPosition", static_cast<double>(car->segmentPosition))
        .field("racingLine", lineIndex)
        .vector("origin", car->pose.origin.x, car->pose.origin.y, car->pose.origin.z)
        .endItem();
  }
  line.endArray();
  // The text has no trailing newline; RunOutput::traceLine appends one when it writes the line to
  // the trace file.
  return line.text();
}

}  // namespace shell
