// The saver run's ways out against the fake platform: whatever ends the run
// early, the cursor, the gamma ramp and the windows are put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "data/data_file.h"
#include "fake_platform.h"
#include "gfx/gamma.h"
#include "shell/saver_run.h"
#include "shell/settings.h"

namespace shell {
namespace {

class SaverRunOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    fake::state().devices = {fake::attachedDevice("main", 0, 0, 1024, 768, true),
                             fake::attachedDevice("side", 1024, 0, 800, 600, false)};
    enumerateMonitors(app_);
    calibrated_ = gfx::gammaRamp(0.8f, 0.9f, 1.1f);
    fake::state().gamma = calibrated_;
    // The second output (the cover's window, 2) has a ramp of its own.
    sideCalibrated_ = gfx::gammaRamp(1.2f, 1.0f, 0.7f);
    fake::state().windowGamma[2] = sideCalibrated_;
    settings() = Settings();
    settings().Width = 1024;
    settings().Height = 768;
    settings().DefGamma = 0;
    settings().Gamma = 80;
    data::setArchivePath("/nonexistent-veltrano/data.rar");
  }
  void TearDown() override { data::setArchivePath("data.rar"); }

  std::size_t indexOf(const std::string& entry) const {
    const auto& log = fake::state().log;
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
  }
  void expectDisplayRestored() const {
    EXPECT_TRUE(fake::state().cursorVisible);
    EXPECT_EQ(std::memcmp(&fake::state().gamma, &calibrated_, sizeof calibrated_), 0) << "gamma as found";
    EXPECT_EQ(std::memcmp(&fake::state().windowGamma[2], &sideCalibrated_, sizeof sideCalibrated_), 0)
        << "the other output's gamma as found";
    EXPECT_EQ(fake::state().destroyed.size(), fake::state().windows.size() - (fake::state().failWindowNumber ? 1 : 0));
    EXPECT_FALSE(fake::state().glContext);
  }

  SaverApp app_;
  platform::GammaRamp calibrated_{};
  platform::GammaRamp sideCalibrated_{};
  RunOptions options_;
};

TEST_F(SaverRunOrder, AWindowThatCannotBeMadeEndsTheRunWithTheDisplayRestored) {
  fake::state().failWindowNumber = 2;  // the black window on the second monitor
  EXPECT_EQ(runSaver(app_, options_), 1);
  expectDisplayRestored();
  ASSERT_EQ(fake::state().messageBoxes.size(), 1u);
  EXPECT_EQ(fake::state().messageBoxes[0], "Veltrano: cannot make the saver's window or its OpenGL context");
  EXPECT_LT(indexOf("showCursor 0"), indexOf("createWindow Saver")) << "the cursor is hidden before the windows";
  EXPECT_EQ(indexOf("setGammaRamp"), fake::state().log.size()) << "no gamma change before the windows exist";
}

TEST_F(SaverRunOrder, AContextThatCannotBeMadeEndsTheRunWithTheDisplayRestored) {
  fake::state().failGlContext = true;
  EXPECT_EQ(runSaver(app_, options_), 1);
  expectDisplayRestored();
}

TEST_F(SaverRunOrder, MissingContentEndsWithStatusOneAfterRestoringGammaModeAndCursor) {
  EXPECT_EQ(runSaver(app_, options_), 1);
  expectDisplayRestored();
  const auto& boxes = fake::state().messageBoxes;
  ASSERT_EQ(boxes.size(), 1u) << "one message";
  EXPECT_NE(boxes[0].find("cannot load the content archive /nonexistent-veltrano/data.rar: no such file"), std::string::npos) << boxes[0];
  // The brightness was set, then the ramp found at start came back, before
  // the context and the windows went.
  EXPECT_LT(indexOf("setGammaRamp"), indexOf("deleteGlContext"));
  EXPECT_LT(indexOf("deleteGlContext"), indexOf("destroyWindow 1"));
  EXPECT_LT(indexOf("destroyWindow 1"), indexOf("showCursor 1"));
}

// The brightness is set on every output the run covers, and each output gets
// back its own ramp on the way out.
TEST_F(SaverRunOrder, BrightnessReachesEveryOutputAndEachGetsItsOwnRampBack) {
  EXPECT_EQ(runSaver(app_, options_), 1);  // ends at the missing archive
  std::size_t sets = 0;
  for (const std::string& entry : fake::state().log) sets += entry == "setGammaRamp";
  EXPECT_EQ(sets, 4u) << "two outputs set, two restored";
  expectDisplayRestored();
}

TEST_F(SaverRunOrder, AnOutputFileThatCannotBeWrittenFailsBeforeAnyWindow) {
  options_.tracePath = "/nonexistent-veltrano/trace.jsonl";
  EXPECT_EQ(runSaver(app_, options_), 1);
  EXPECT_TRUE(fake::state().windows.empty());
  ASSERT_EQ(fake::state().messageBoxes.size(), 1u);
  EXPECT_EQ(fake::state().messageBoxes[0],
            "Veltrano: cannot write /nonexistent-veltrano/trace.jsonl: No such file or directory");
}

// Wayland lets no client touch the gamma ramp: the run does without the
// brightness, neither reading nor setting a ramp, and says nothing of it.
TEST_F(SaverRunOrder, WhereNoClientMaySetTheGammaRampTheBrightnessIsLeftAlone) {
  fake::state().control = {false, false};
  EXPECT_EQ(runSaver(app_, options_), 1);
  EXPECT_EQ(indexOf("setGammaRamp"), fake::state().log.size());
  EXPECT_EQ(indexOf("getGammaRamp"), fake::state().log.size());
  for (const std::string& box : fake::state().messageBoxes) EXPECT_EQ(box.find("gamma"), std::string::npos) << box;
  expectDisplayRestored();
}

TEST_F(SaverRunOrder, DefaultGammaLeavesTheRampUntouched) {
  settings().DefGamma = 1;
  EXPECT_EQ(runSaver(app_, options_), 1);
  EXPECT_EQ(indexOf("setGammaRamp"), fake::state().log.size());
}

}  // namespace
}  // namespace shell
