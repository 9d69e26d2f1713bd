// Loading the scene of a saver run, in the fixed order the run relies on,
// and releasing it.
#include "shell/scene.h"

#include <cstdio>
#include <vector>

#include "anim/camera_director.h"
#include "anim/race.h"
#include "maths/random.h"
#include "audio/audio_system.h"
#include "audio/music.h"
#include "audio/saver_audio.h"
#include "data/data_file.h"
#include "data/load_problems.h"
#include "data/load_stop.h"
#include "gfx/gl_extensions.h"
#include "platform/platform.h"
#include "render/car.h"
#include "render/car_resources.h"
#include "render/landscape.h"
#include "render/loading_screen.h"
#include "gfx/overlay_space.h"
#include "render/sun_flare.h"
#include "render/text_overlay.h"
#include "shell/frame.h"
#include "shell/load_failures.h"
#include "shell/scene_objects.h"
#include "shell/settings.h"

namespace shell {
namespace {

// Runs one loading step, timing it into the bench record when there is one;
// once the load is stopped, the steps left are skipped.
template <typename Step>
void timed(BenchRecord* bench, const char* name, Step step) {
  if (data::loadStopRequested()) return;
  const std::int64_t start = platform::performanceCounter();
  step();
  if (bench) {
    bench->loadStep(name, static_cast<double>(platform::performanceCounter() - start) /
                              static_cast<double>(platform::performanceFrequency()));
  }
}

}  // namespace

SceneObjects& sceneObjects() {
  static SceneObjects objects;
  return objects;
}

bool contentArchiveAvailable(std::string& problem) {
  return data::checkContentArchive(data::archivePath(), problem);
}

void showLoadingScreen(int width, int height) {
  gfx::setOverlaySpace(gfx::overlaySpaceFor(width, height));
  startCollectingLoadProblems();  // the loading screen's picture is content too
  render::prepareLoadingScreen();
  render::drawLoadingScreen();
}

bool loadScene(platform::Window mainWindow, BenchRecord* bench, std::string& problem) {
  anim::sceneTime() = 0;
  startCollectingLoadProblems();
  // One instance per display plays (xscreensaver starts one per monitor);
  // with neither engines nor music, no sound device is opened at all.
  const Settings& s = settings();
  const bool plays = (s.EnableSFX || s.EnableMusic) && platform::claimDisplaySound();
  timed(bench, "audio", [&] {
    if (plays) {
      audio::audioSystem().bind(mainWindow);
      // The music decodes on the other core while the rest loads.
      if (s.EnableMusic) audio::prepareMusic();
    } else {
      audio::audioSystem().bind(nullptr, mainWindow);
    }
  });
  timed(bench, "extensions", [] { gfx::loadExtensions(); });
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
  // A stopped load is no failure: what it did not read is not missing.
  return loadingSucceeded(problem) || data::loadStopped();
}

void releaseScene() { audio::stopSaverAudio(); }

}  // namespace shell
