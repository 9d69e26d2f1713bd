// The frame-rate limit; see frame_pacer.h.
#include "shell/frame_pacer.h"

#include <thread>

namespace shell {

FramePacer::FramePacer(int maxFps) {
  if (maxFps > 0) {
    // The interval is 1/maxFps seconds in the clock's ticks, so 30 gives about 33.3 ms.
    interval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / maxFps));
  }
}

void FramePacer::waitForNextFrame() {
  if (interval_ == Clock::duration::zero()) return;
  const Clock::time_point now = Clock::now();
  // On the first call, or after a frame ran a whole interval past its due time, the schedule
  // restarts from now without sleeping.
  if (!started_ || now >= due_ + interval_) {
    started_ = true;
    due_ = now;
    return;
  }
  // Stepping from the previous due time, not from now, keeps the rate steady.
  due_ += interval_;
  if (due_ > now) std::this_thread::sleep_until(due_);
}

}  // namespace shell
