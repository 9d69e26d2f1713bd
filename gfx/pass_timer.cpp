// Per-pass bench timing and fragment counts; see pass_timer.h.
#include "gfx/pass_timer.h"

#include <GL/gl.h>

#include <chrono>
#include <vector>

namespace gfx {
namespace {

struct PassTimer {
  bool timing = false;
  bool countNext = false;
  bool counting = false;      // this frame counts fragments
  bool fenced = false;        // this frame's passes are fenced
  long frameNumber = 0;       // frames begun while timing, counting from 1
  int width = 0, height = 0;
  std::chrono::steady_clock::time_point mark;
  std::uint64_t stencilSum = 0;  // the stencil total at the last mark
  std::vector<std::uint8_t> stencil;
  PassTotals totals;
  double frameSeconds[kPassCount] = {};
};

PassTimer& timer() {
  static PassTimer t;
  return t;
}

std::uint64_t stencilTotal(PassTimer& t) {
  t.stencil.resize(static_cast<std::size_t>(t.width) * t.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, t.stencil.data());
  std::uint64_t sum = 0;
  for (std::uint8_t v : t.stencil) sum += v;
  return sum;
}

}  // namespace

const char* passName(Pass pass) {
  static const char* const kNames[kPassCount] = {
      "sky",       "landscape", "car_shadows", "car_bodies",  "car_chrome", "car_tyres",
      "car_rims",  "car_drivers", "scenery",   "sun_and_flare", "transition", "overlays"};
  const int i = static_cast<int>(pass);
  return i >= 0 && i < kPassCount ? kNames[i] : "";
}

void setPassTiming(bool on) {
  timer().timing = on;
  timer().countNext = false;
  timer().frameNumber = 0;
  timer().totals = PassTotals();
}
void countFragmentsNextFrame() { timer().countNext = true; }

void beginPasses(int width, int height) {
  PassTimer& t = timer();
  if (!t.timing) return;
  t.width = width;
  t.height = height;
  t.counting = t.countNext && width > 0 && height > 0;
  t.countNext = false;
  // The first fenced frame is the tenth: the first frames' one-off costs
  // (shader builds, first uses) stay out of the pass times.
  t.fenced = t.counting || ++t.frameNumber % kFencedFrameInterval == 0;
  if (!t.fenced) return;
  for (double& s : t.frameSeconds) s = 0;
  if (t.counting) {
    // Every fragment that passes the depth test (and so is shaded and
    // written) adds one; 8 bits: a pixel counts at most 255.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    t.stencilSum = 0;
  }
  glFinish();
  t.mark = std::chrono::steady_clock::now();
}

bool framePassesFenced() { return timer().timing && timer().fenced; }

void finishTimedFrame() {
  if (timer().timing) glFinish();
}

void endPass(Pass pass) {
  PassTimer& t = timer();
  if (!t.timing || !t.fenced) return;
  glFinish();
  const auto now = std::chrono::steady_clock::now();
  const int i = static_cast<int>(pass);
  t.frameSeconds[i] += std::chrono::duration<double>(now - t.mark).count();
  if (t.counting) {
    const std::uint64_t sum = stencilTotal(t);
    t.totals.fragments[i] += static_cast<double>(sum - t.stencilSum) / (static_cast<double>(t.width) * t.height);
    t.stencilSum = sum;
  }
  t.mark = std::chrono::steady_clock::now();  // the stencil read is not the next pass's time
}

void endPasses() {
  PassTimer& t = timer();
  if (!t.timing || !t.fenced) return;
  if (t.counting) {
    glDisable(GL_STENCIL_TEST);
    ++t.totals.countedFrames;
    t.counting = false;
    return;
  }
  for (int i = 0; i < kPassCount; ++i) t.totals.seconds[i] += t.frameSeconds[i];
  ++t.totals.timedFrames;
}

const PassTotals& passTotals() { return timer().totals; }

}  // namespace gfx
