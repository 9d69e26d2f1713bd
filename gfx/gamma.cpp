// Gamma ramps; see gamma.h.
#include "gfx/gamma.h"

#include <cmath>

namespace gfx {
namespace {

void fillChannel(std::uint16_t (&channel)[256], float exponent) {
  for (int k = 0; k < 256; ++k) {
    // With exponent 1, k = 128 gives 0.5 × 65536 = 32768, and k = 255 gives 65280; since k / 256
    // stays below 1, a positive exponent keeps every entry under 65536.
    const double value = std::pow(k / 256.0, static_cast<double>(exponent)) * 65536.0;
    // The cast through long truncates toward zero before narrowing to 16 bits.
    channel[k] = static_cast<std::uint16_t>(static_cast<long>(value));
  }
}

}  // namespace

platform::GammaRamp gammaRamp(float redExponent, float greenExponent, float blueExponent) {
  platform::GammaRamp ramp;
  fillChannel(ramp.red, redExponent);
  fillChannel(ramp.green, greenExponent);
  fillChannel(ramp.blue, blueExponent);
  return ramp;
}

float brightnessExponent(int gammaSetting) {
  // A setting of 50 gives 1.0, 0 gives 1.5, 100 gives 0.5, and 75 gives 1 − 0.25 = 0.75.
  return static_cast<float>(1.0 - (static_cast<double>(gammaSetting) - 50.0) / 50.0 * 0.5);
}

bool setGammaRamp(platform::Window window, float redExponent, float greenExponent, float blueExponent) {
  return platform::setGammaRamp(window, gammaRamp(redExponent, greenExponent, blueExponent));
}

void GammaKeeper::remember(platform::Window window) {
  window_ = window;
  remembered_ = true;
  haveRamp_ = platform::getGammaRamp(window, ramp_);
}

void GammaKeeper::restore() {
  // Before remember has been called, there is nothing to put back.
  if (!remembered_) return;
  if (haveRamp_) {
    platform::setGammaRamp(window_, ramp_);
  } else {
    setGammaRamp(window_, 1.0f, 1.0f, 1.0f);
  }
}

}  // namespace gfx
