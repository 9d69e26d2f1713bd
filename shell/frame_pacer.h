// The frame-rate limit (--max-fps): after each frame the run sleeps until
// the next frame is due, so that a saver on a battery or on a software
// renderer does not keep a core busy drawing frames nobody needs.
#pragma once

#include <chrono>

namespace shell {

class FramePacer {
 public:
  // At most `maxFps` frames a second; 0 or less means no limit.
  explicit FramePacer(int maxFps);

  // Called once a frame is shown: sleeps until 1/maxFps seconds after the
  // previous frame was due. A frame that took longer starts the count
  // afresh, so slow frames are never followed by a burst of fast ones.
  void waitForNextFrame();

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration interval_{};
  Clock::time_point due_{};
  bool started_ = false;
};

}  // namespace shell
