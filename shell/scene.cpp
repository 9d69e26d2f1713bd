// Loading, starting and advancing the scene of a saver run, in the fixed
// order the run relies on.
#include "shell/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdio>
#include <vector>

#include "anim/camera_director.h"
#include "anim/race.h"
#include "anim/random.h"
#include "audio/audio_system.h"
#include "audio/saver_audio.h"
#include "data/data_file.h"
#include "data/load_problems.h"
#include "gfx/gl_extensions.h"
#include "platform/platform.h"
#include "render/car.h"
#include "render/car_resources.h"
#include "render/landscape.h"
#include "render/loading_screen.h"
#include "render/sun_flare.h"
#include "render/text_overlay.h"
#include "shell/frame.h"
#include "shell/load_failures.h"
#include "shell/scene_objects.h"
#include "shell/settings.h"

namespace shell {
namespace {

// These process-wide values carry the race cycle, the transition and the shot-ended flag from
// frame to frame; startScene and advanceScene change them, and traceLine reads them after each
// frame.
RaceCycle g_cycle;
TransitionClock g_transition;
// Overwritten on every advanceScene call, so it describes only the latest frame, whether or not a
// shot ended.
bool g_shotEndedThisFrame = false;  // the shot that was playing ended in this frame

// Runs one loading step, timing it into the bench record when there is one.
template <typename Step>
void timed(BenchRecord* bench, const char* name, Step step) {
  // The step always runs; a null bench only skips the recording. Seconds are the counter
  // difference over the frequency, e.g. 3,000,000 ticks at 10,000,000 per second record 0.3.
  const std::int64_t start = platform::performanceCounter();
  step();
  if (bench) {
    bench->loadStep(name, static_cast<double>(platform::performanceCounter() - start) /
                              static_cast<double>(platform::performanceFrequency()));
  }
}

}  // namespace

SceneObjects& sceneObjects() {
  // Built on first use and shared by loading, starting and drawing.
  static SceneObjects objects;
  return objects;
}

RaceCycle& raceCycle() { return g_cycle; }
TransitionClock& transitionClock() { return g_transition; }

bool contentArchiveAvailable(std::string& problem) {
  return data::checkContentArchive(data::archivePath(), problem);
}

void showLoadingScreen() {
  // Problem collection restarts here and again in loadScene, so a missing loading-screen picture
  // is reported before the scene's own loading begins.
  startCollectingLoadProblems();  // the loading screen's picture is content too
  render::prepareLoadingScreen();
  render::drawLoadingScreen();
}

bool loadScene(platform::Window mainWindow, BenchRecord* bench, std::string& problem) {
  // The scene clock is zeroed before anything loads, so each load starts the race at time 0.
  anim::sceneTime() = 0;
  startCollectingLoadProblems();
  // One instance per display plays (xscreensaver starts one per monitor);
  // with neither engines nor music, no sound device is opened at all.
  const Settings& s = settings();
  // Because && short-circuits, no display sound is claimed when both effects and music are off;
  // audio is still bound either way, through the other form of bind when nothing plays.
  const bool plays = (s.EnableSFX || s.EnableMusic) && platform::claimDisplaySound();
  timed(bench, "audio", [&] {
    if (plays) {
      audio::audioSystem().bind(mainWindow);
    } else {
      audio::audioSystem().bind(nullptr, mainWindow);
    }
  });
  timed(bench, "extensions", [] { gfx::loadExtensions(); });
  // Checked before any scene object loads; the problem text from loadingSucceeded is replaced, so
  // the missing multitexture support is what gets reported.
  if (!gfx::multitextureAvailable()) {
    loadingSucceeded(problem);
    problem = gfx::kMultitextureMissingMessage;
    return false;
  }
  timed(bench, "overlay glyphs", [] { render::textOverlay().load(); });
  timed(bench, "compositions", [] { render::loadCompositions(); });
  timed(bench, "racing lines", [] { anim::loadRacingLines(); });
  timed(bench, "car resources", [] { render::loadCarResources(); });
  SceneObjects& scene = sceneObjects();
  timed(bench, "sky", [&] {
    scene.skyMesh.load("skydome");
    // The display list is copied only after the mesh has loaded and made it.
    scene.skyList = scene.skyMesh.displayList;
    scene.skyTexture.load("skydome.jpg");
  });
  timed(bench, "sun and flare", [] {
    render::SunFlare& sun = render::sunFlare();
    sun.loadSun("sun.jpg");
    sun.loadFlareImage("tlens.jpg", 0);
    sun.loadFlareImage("tlens.jpg", 1);
    sun.loadFlareImage("rlens.jpg", 2);
    sun.flareOn = true;
  });
  timed(bench, "cars", [] { render::loadCars(); });
  timed(bench, "race", [] { anim::resetRace(); });
  timed(bench, "camera scenes", [] { anim::cameraDirector().loadScenes(); });
  // Reports any problem collected since startCollectingLoadProblems, across every step above.
  return loadingSucceeded(problem);
}

void startScene() {
  g_cycle.begin();
  SceneObjects& scene = sceneObjects();
  glEnable(GL_TEXTURE_2D);
  // The snapshot texture starts as a black 512×512 RGB image with mipmaps (786,432 zero bytes), so
  // it can be bound before any snapshot is drawn; unpack alignment 1 keeps 3-byte pixel rows
  // tightly packed.
  glGenTextures(1, &scene.snapshotTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, scene.snapshotTexture);
  std::vector<unsigned char> blank(512 * 512 * 3, 0);
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 512, 512, GL_RGB, GL_UNSIGNED_BYTE, blank.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  std::vector<audio::EngineSound*> engines;
  // One engine per car, in the order of cars(), handed to the saver audio together.
  for (render::Car& car : render::cars()) engines.push_back(&car.engine);
  audio::startSaverAudio(engines.data(), engines.size());

  anim::CameraDirector& camera = anim::cameraDirector();
  // A car must be followed before the first shot is chosen.
  camera.chooseFollowedCar(anim::raceCars());
  camera.nextShot();
  audio::raiseSaverVolume();
}

void advanceScene(float dt) {
  // The scene clock runs at six times real time: a dt of 0.02 adds 0.12.
  anim::sceneTime() += dt * 6.0f;
  render::sunFlare().update(dt);
  anim::CameraDirector& camera = anim::cameraDirector();
  // The engines hear the camera where the previous frame left it.
  for (render::Car& car : render::cars()) {
    car.advance(dt);
    // The camera is updated only after this loop, so every engine is placed against the same
    // camera pose.
    car.engine.follow(car.pose.origin, car.pose.velocity, camera.position, camera.forward, camera.up);
  }
  camera.update();
  // Stored before the early return so that frames where no shot ends clear the flag.
  g_shotEndedThisFrame = camera.shotEnded;
  if (!camera.shotEnded) return;
  if (g_cycle.restartDue()) {
    // The snapshot is drawn before the race resets, so the transition starts from the old race's
    // last picture.
    drawSnapshot();
    g_cycle.restart();
    g_transition.start();
    anim::resetRace();
  }
  // The next car is chosen from the race as it now stands, after any reset.
  camera.chooseFollowedCar(anim::raceCars());
  camera.nextShot();
  // Counted for every ended shot, with or without a restart.
  g_cycle.shotStarted();
}

std::string traceLine(long frameNumber, float dt) {
  const anim::CameraDirector& camera = anim::cameraDirector();
  JsonLine line;
  // Stays -1 when the followed car is not in the race list.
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
      .field("shotEnded", g_shotEndedThisFrame)
      .vector("position", camera.position.x, camera.position.y, camera.position.z)
      .vector("forward", camera.forward.x, camera.forward.y, camera.forward.z)
      .vector("up", camera.up.x, camera.up.y, camera.up.z)
      .field("fov", static_cast<double>(camera.fov))
      .field("restartCounter", static_cast<long>(g_cycle.restartCounter))
      .field("restartTarget", static_cast<long>(g_cycle.restartTarget))
      .field("transitionActive", g_transition.active())
      .field("transitionStyle", static_cast<long>(g_cycle.transitionStyle))
      .field("transitionTime", static_cast<double>(g_transition.time()))
      .field("framesPerSecond", static_cast<long>(framesPerSecond()));
  line.beginArray("cars");
  for (const anim::RaceCar* car : cars) {
    long lineIndex = -1;
    for (std::size_t k = 0; k < anim::racingLines().size(); ++k) {
      // Racing lines are matched by address, giving the index of the car's line or -1 when it
      // points at none of them.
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
  return line.text();
}

// Only the saver audio is stopped here; restoreEverything calls this only once loading has begun.
void releaseScene() { audio::stopSaverAudio(); }

}  // namespace shell
