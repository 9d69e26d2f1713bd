// The race cycle of a saver run: the scene started after loading, advanced
// every frame, and restarted after a number of shots.
#include "shell/scene.h"

#include <cstdint>
#include <vector>

#include "anim/camera_director.h"
#include "anim/race.h"
#include "audio/saver_audio.h"
#include "gfx/render_state.h"
#include "render/car.h"
#include "render/sun_flare.h"
#include "shell/frame.h"
#include "shell/scene_objects.h"
#include "shell/settings.h"

namespace shell {

void startScene(RunScene& run) {
  run.cycle.begin();
  SceneObjects& scene = sceneObjects();
  gfx::setTexture2D(true);
  // The snapshot texture starts black, with kSnapshotSide squared RGB pixels of zero bytes, so
  // drawSnapshot has a texture to fill later.
  const std::vector<std::uint8_t> blank(kSnapshotSide * kSnapshotSide * 3, 0);
  scene.snapshotTexture = gfx::createMipmappedTexture(gfx::PixelLayout::Rgb, kSnapshotSide, kSnapshotSide,
                                                      blank.data(), gfx::MinFilter::Linear);

  // The audio gets a pointer to each car's engine sound plus their count, and the settings bytes
  // become on or off flags.
  std::vector<audio::EngineSound*> engines;
  for (render::Car& car : render::cars()) engines.push_back(&car.engine);
  audio::startSaverAudio(engines.data(), engines.size(),
                         {settings().EnableMusic != 0, settings().EnableSFX != 0});

  anim::CameraDirector& camera = anim::cameraDirector();
  camera.chooseFollowedCar(anim::raceCars());
  camera.nextShot();
  // The volume is raised only after the audio has started with the engines above.
  audio::raiseSaverVolume(settings().Volume);
}

void advanceScene(RunScene& run, float dt) {
  anim::sceneTime() += dt * anim::kSceneTimePerSecond;
  render::sunFlare().update(dt);
  anim::CameraDirector& camera = anim::cameraDirector();
  // The engines hear the camera where the previous frame left it.
  for (render::Car& car : render::cars()) {
    car.advance(dt);
    car.engine.follow(car.pose.origin, car.pose.velocity, camera.position, camera.forward, camera.up);
  }
  // The camera updates after every car has moved, so its shot follows this frame's poses.
  camera.update();
  run.shotEndedThisFrame = camera.shotEnded;
  if (!camera.shotEnded) return;
  // On a due restart the snapshot is drawn before the cycle restarts and the race resets, so it
  // still sees the race that is ending.
  if (run.cycle.restartDue()) {
    drawSnapshot(run);
    run.cycle.restart();
    run.transition.start();
    anim::resetRace();
  }
  // Every ended shot, restart or not, is followed by a new shot on a newly chosen car.
  camera.chooseFollowedCar(anim::raceCars());
  camera.nextShot();
  run.cycle.shotStarted();
}

}  // namespace shell
