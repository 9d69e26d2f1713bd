// The display's gamma ramp: built from a per-channel exponent for the
// brightness setting, and put back as it was found when the saver ends.
#pragma once

#include "platform/platform.h"

namespace gfx {

// Entry k of each channel is trunc(pow(k / 256, exponent) × 65536).
platform::GammaRamp gammaRamp(float redExponent, float greenExponent, float blueExponent);

// The brightness setting (0..100, 50 neutral) as an exponent: 1.5 .. 0.5.
float brightnessExponent(int gammaSetting);

// Sets the ramp of the display showing `window`; false when refused.
bool setGammaRamp(platform::Window window, float redExponent, float greenExponent, float blueExponent);

// Remembers the ramp a display had, so that it can be restored exactly.
class GammaKeeper {
 public:
  virtual ~GammaKeeper() = default;

  // Reads the current ramp of the window's display (once per run).
  void remember(platform::Window window);

  // Puts the remembered ramp back; the linear ramp where none could be read.
  void restore();

 private:
  platform::Window window_ = 0;
  bool remembered_ = false;
  bool haveRamp_ = false;
  platform::GammaRamp ramp_{};
};

}  // namespace gfx
