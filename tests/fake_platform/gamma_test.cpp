/*
 * Checks how gamma ramps and brightness exponents are computed, and how GammaKeeper saves and
 * restores a ramp through the fake's window-1 gamma.
 */
#include "gfx/gamma.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_platform.h"

namespace gfx {
namespace {

TEST(Gamma, RampEntries) {
  const struct {
    float exponent;
    int k;
    std::uint16_t entry;
  } cases[] = {
      {1.0f, 0, 0}, {1.0f, 1, 256}, {1.0f, 2, 512}, {1.0f, 255, 65280},
      {0.5f, 64, 32768}, {0.5f, 255, 65407}, {0.5f, 0, 0},
      {1.5f, 128, 23170},
  };
  for (const auto& c : cases) {
    // Green always uses exponent 1.0, which gives k·256. Red and blue give about
    // 65536·(k/256)^exponent, so exponent 0.5 at k = 64 gives 32768.
    const platform::GammaRamp ramp = gammaRamp(c.exponent, 1.0f, c.exponent);
    EXPECT_EQ(ramp.red[c.k], c.entry) << c.exponent << " @ " << c.k;
    EXPECT_EQ(ramp.blue[c.k], c.entry);
    EXPECT_EQ(ramp.green[c.k], c.k * 256) << "each channel has its own exponent";
  }
}

TEST(Gamma, BrightnessSettingToExponent) {
  // The mapping is linear: 0 gives 1.5, 50 gives 1.0, and 100 gives 0.5.
  EXPECT_FLOAT_EQ(brightnessExponent(0), 1.5f);
  EXPECT_FLOAT_EQ(brightnessExponent(50), 1.0f);
  EXPECT_FLOAT_EQ(brightnessExponent(75), 0.75f);
  EXPECT_FLOAT_EQ(brightnessExponent(100), 0.5f);
}

TEST(Gamma, KeeperRestoresTheRampFoundAtStart) {
  fake::reset();
  platform::GammaRamp calibrated = gammaRamp(0.9f, 1.1f, 1.0f);
  fake::state().gamma = calibrated;
  GammaKeeper keeper;
  // Window 1 maps to state().gamma in the fake, so this reads the calibrated ramp.
  keeper.remember(1);
  setGammaRamp(1, 0.5f, 0.5f, 0.5f);
  keeper.restore();
  EXPECT_EQ(0, std::memcmp(&fake::state().gamma, &calibrated, sizeof calibrated));
}

TEST(Gamma, KeeperFallsBackToLinearWhenTheRampCannotBeRead) {
  fake::reset();
  fake::state().gammaReadable = false;
  GammaKeeper keeper;
  keeper.remember(1);
  setGammaRamp(1, 0.5f, 0.5f, 0.5f);
  keeper.restore();
  // When no ramp could be read, restore writes the linear ramp of k·256.
  EXPECT_EQ(fake::state().gamma.red[255], 65280);
  EXPECT_EQ(fake::state().gamma.green[1], 256);

  GammaKeeper unused;
  fake::state().log.clear();
  unused.restore();
  EXPECT_TRUE(fake::state().log.empty()) << "nothing remembered, nothing touched";
}

}  // namespace
}  // namespace gfx
