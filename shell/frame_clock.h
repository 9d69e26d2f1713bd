// Timing of the saver run: the frame timer over the platform's counter, the
// two-second race-restart transition and the frame-rate count.
#pragma once

#include <cstdint>

#include "render/transition.h"

namespace shell {

// The most one frame may advance the race, the camera and the clocks, in
// seconds: after a stall (a suspended machine, a stopped process) the cars
// go on from where they were instead of leaving their racing lines.
constexpr float kLongestFrameSeconds = 0.25f;

// A measured frame time as the frame advances by: at most kLongestFrameSeconds.
float boundedFrameTime(double seconds);

// Seconds between readings of the high-resolution counter.
class FrameTimer {
 public:
  FrameTimer();
  virtual ~FrameTimer() = default;
  void reset();        // lastCount = counter now
  double read();       // elapsed = (now − lastCount) × secondsPerTick; returns it

  double elapsed = 0;

 private:
  std::int64_t lastCount_ = 0;
  double secondsPerTick_ = 0;
};

// The race-restart transition's clock: runs kTransitionSeconds of frame time.
constexpr float kTransitionSeconds = 2.0f;
class TransitionClock {
 public:
  virtual ~TransitionClock() = default;
  void start() { active_ = true; }
  // Advances by dt (seconds); true when the transition is still to be drawn
  // this frame, with its progress (0..1) in `progress`.
  bool advance(float dt, float& progress);
  bool active() const { return active_; }
  float time() const { return time_; }

 private:
  bool active_ = false;
  float time_ = 0;  // seconds since the transition started; 0 when none runs
};

// Frames counted per whole second of frame time.
class FpsCounter {
 public:
  virtual ~FpsCounter() = default;
  void frame(float dt);
  int framesPerSecond() const { return framesPerSecond_; }

 private:
  int framesCounted_ = 0;
  float fpsTime_ = 0;
  int framesPerSecond_ = 0;
};

// The race cycle: after a random number of camera shots the race restarts.
class RaceCycle {
 public:
  virtual ~RaceCycle() = default;
  // At start: restartCounter 0, restartTarget 5..10, any transition style.
  void begin();
  // When a shot has ended, the race restarts (a snapshot, a transition and a
  // new grid) if the count of shots has reached the target.
  bool restartDue() const { return restartCounter == restartTarget; }
  // The restart itself: the count starts again, with a new target (7..10)
  // and a new transition style.
  void restart();
  // A new shot has started.
  void shotStarted() { restartCounter += 1; }

  int restartCounter = 0;
  int restartTarget = 0;
  render::TransitionStyle transitionStyle = render::TransitionStyle::Fade;
};

}  // namespace shell
