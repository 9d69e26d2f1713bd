// The scene of a saver run: the process-wide scene objects, loaded in a fixed
// order while the loading screen shows, advanced every frame, and what one
// run keeps from frame to frame (RunScene).
#pragma once

#include <string>

#include "platform/platform.h"
#include "shell/frame_clock.h"
#include "shell/run_record.h"

namespace shell {

// What one run's scene keeps from frame to frame, owned by the run: another
// run in the same process starts from its own.
struct RunScene {
  RaceCycle cycle;
  TransitionClock transition;
  bool shotEndedThisFrame = false;  // the shot that was playing ended in the last advanceScene
  FpsCounter fps;
  int width = 0;   // the drawable of the last frame drawn, pixels
  int height = 0;
};

// True when the content archive can be opened; otherwise `problem` says
// which file was looked for, and where.
bool contentArchiveAvailable(std::string& problem);

// Shows the loading screen (drawn once and presented) on a drawable of
// width × height pixels.
void showLoadingScreen(int width, int height);

// Binds the audio output, loads the extensions and every scene object in
// their fixed order, each step timed into `bench` when given. False when the
// driver lacks what the drawing needs (`problem` then says what).
bool loadScene(platform::Window mainWindow, BenchRecord* bench, std::string& problem);

// After loading: the race cycle's first target, the snapshot texture, the
// sounds, the first shot and the output volume.
void startScene(RunScene& run);

// One frame of simulation with dt seconds: scene clock, sun, cars and their
// sounds, camera, and at the end of a shot the race cycle (a restart captures
// a snapshot and starts the transition) and the next shot.
void advanceScene(RunScene& run, float dt);

// One JSON Lines record of the state after the frame.
std::string traceLine(const RunScene& run, long frameNumber, float dt);

// Releases what must be released before the display is restored (audio).
void releaseScene();

}  // namespace shell
