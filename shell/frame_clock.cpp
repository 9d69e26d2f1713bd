// Frame timing, transition clock, frame-rate count and race cycle.
#include "shell/frame_clock.h"

#include "maths/random.h"
#include "platform/platform.h"

namespace shell {

float boundedFrameTime(double seconds) {
  return seconds < kLongestFrameSeconds ? static_cast<float>(seconds) : kLongestFrameSeconds;
}

FrameTimer::FrameTimer() {
  const std::int64_t frequency = platform::performanceFrequency();
  // A frequency of 0 or less gives secondsPerTick_ 0, so read() then yields 0 seconds for every
  // frame instead of dividing by zero.
  secondsPerTick_ = frequency > 0 ? 1.0 / static_cast<double>(frequency) : 0.0;
}

void FrameTimer::reset() { lastCount_ = platform::performanceCounter(); }

double FrameTimer::read() {
  // lastCount_ is left as it was, so each reading counts from the last reset(), not from the
  // previous read().
  elapsed = static_cast<double>(platform::performanceCounter() - lastCount_) * secondsPerTick_;
  return elapsed;
}

bool TransitionClock::advance(float dt, float& progress) {
  if (!active_) return false;
  time_ += dt;
  // Once time_ reaches kTransitionSeconds, this frame draws no transition, and time_ returns to 0
  // so the next start() begins from zero.
  if (time_ >= kTransitionSeconds) {
    active_ = false;
    time_ = 0;
    return false;
  }
  progress = time_ / kTransitionSeconds;
  return true;
}

void FpsCounter::frame(float dt) {
  framesCounted_ += 1;
  fpsTime_ += dt;
  // The excess second is carried over: with 0.3 s frames, the fourth frame makes fpsTime_ 1.2,
  // shows 4, and keeps 0.2.
  if (fpsTime_ > 1.0f) {
    framesPerSecond_ = framesCounted_;
    framesCounted_ = 0;
    fpsTime_ -= 1.0f;
  }
}

void RaceCycle::begin() {
  restartCounter = 0;
  // For a random value in [0, 1), truncating × 5.9 adds 0..5 (target 5..10), and × 3.9 picks a
  // style index 0..3.
  restartTarget = 5 + static_cast<int>(maths::unitRandom() * 5.9f);
  transitionStyle = render::transitionStyleFrom(static_cast<int>(maths::unitRandom() * 3.9f));
}

void RaceCycle::restart() {
  restartCounter = 0;
  // Truncating × 3.9 adds 0..3, so the target is 7..10.
  restartTarget = 7 + static_cast<int>(maths::unitRandom() * 3.9f);
  transitionStyle = render::transitionStyleFrom(static_cast<int>(maths::unitRandom() * 3.9f));
}

}  // namespace shell
