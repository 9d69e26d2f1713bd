// Per-pass frame costs for benchmark runs. While on, every pass of every
// kFencedFrameInterval-th frame is fenced with glFinish so that its time is
// the driver's whole work for it (vertex work and rasterising), not just the
// time to queue the commands; the frames between run unfenced, as outside a
// bench, so that their frame times are honest. Off (the normal case) every
// call returns at once without touching GL. Optionally a frame counts the
// fragments each pass writes per pixel (stencil incremented by every
// fragment that passes the depth test), which shows where overdraw is.
#pragma once

#include <cstdint>

namespace gfx {

enum class Pass {
  Sky,
  Landscape,
  CarShadows,
  CarBodies,
  CarChrome,
  CarTyres,
  CarRims,
  CarDrivers,
  Scenery,
  SunAndFlare,
  Transition,
  Overlays,
  Count
};
constexpr int kPassCount = static_cast<int>(Pass::Count);

// The pass's name in bench output ("sky", "car_bodies", ...).
const char* passName(Pass pass);

// Every this many frames, one has its passes fenced and timed.
constexpr int kFencedFrameInterval = 10;

struct PassTotals {
  double seconds[kPassCount] = {};     // summed over the timed frames
  double fragments[kPassCount] = {};   // fragments per pixel, summed over the counted frames
  long timedFrames = 0;
  long countedFrames = 0;
};

// Turns fencing and timing on or off for the frames that follow, and starts
// the totals afresh: each run counts its own frames.
void setPassTiming(bool on);
// Asks for the fragment count in the next frame only (needs a stencil buffer;
// the frame's pass times are then left out of the totals).
void countFragmentsNextFrame();

// Marks the start of a frame's passes, and the end of one pass.
void beginPasses(int width, int height);
// Whether the frame begun last has its passes fenced (a timed frame, or the
// frame that counts fragments).
bool framePassesFenced();
// In timed runs, waits until the frame just swapped is drawn, so that a
// frame's time is the time to draw it: a driver that does not wait at the
// swap (an offscreen one) would otherwise queue frames without bound and
// report only how fast they were handed over.
void finishTimedFrame();
void endPass(Pass pass);
// Ends the frame's passes (after the last endPass).
void endPasses();

const PassTotals& passTotals();

}  // namespace gfx
