/*
 * Tests the shell's frame timing against the fake counter and frequency. FrameTimer turns counter
 * ticks into seconds, and boundedFrameTime caps a frame's step. TransitionClock runs a transition
 * of fixed length, FpsCounter publishes frames per whole second, and RaceCycle decides restarts
 * from shot counts. A last test checks where snapshotArea places the snapshot square.
 */
#include "shell/frame_clock.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "anim/random.h"
#include "fake_platform.h"

namespace shell {
namespace {

TEST(FrameClock, TimerMeasuresCounterTicks) {
  fake::reset();
  // At 1000 ticks per second, the 2000 ticks between reset and read make 2.0 s.
  fake::state().frequency = 1000;
  FrameTimer timer;
  fake::state().counter = 5000;
  timer.reset();
  fake::state().counter = 7000;  // a two-second pause
  // read returns (7000 - 5000) / 1000 and keeps the same value in elapsed.
  EXPECT_DOUBLE_EQ(timer.read(), 2.0);
  EXPECT_DOUBLE_EQ(timer.elapsed, 2.0);
}

TEST(FrameClock, AFrameAdvancesAQuarterOfASecondAtMost) {
  const struct {
    double measured;
    float used;
  } cases[] = {{0.0, 0.0f}, {0.016, 0.016f}, {0.25, 0.25f}, {0.26, 0.25f}, {6.0, 0.25f}, {3600.0, 0.25f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(boundedFrameTime(c.measured), c.used) << c.measured;
}

TEST(FrameClock, TransitionDrawnFor127FramesOfOneSixtyFourth) {
  TransitionClock clock;
  clock.start();
  int drawn = 0;
  float progress = 0;
  // Each step is 1/64 s, and progress n/128 means the transition lasts 2 s. The 128th step reaches
  // 2 s and ends it without drawing, so 127 frames are drawn.
  for (int n = 1; n <= 128; ++n) {
    const bool draw = clock.advance(0.015625f, progress);
    if (n < 128) {
      ASSERT_TRUE(draw) << n;
      EXPECT_FLOAT_EQ(progress, n / 128.0f);
      ++drawn;
    } else {
      EXPECT_FALSE(draw);
      EXPECT_FALSE(clock.active());
      EXPECT_EQ(clock.time(), 0.0f);
    }
  }
  EXPECT_EQ(drawn, 127);
}

TEST(FrameClock, ALongFrameEndsTheTransitionUndrawn) {
  TransitionClock clock;
  clock.start();
  float progress = -1;
  // A 3 s step passes the whole 2 s transition, so it ends without any frame being drawn.
  EXPECT_FALSE(clock.advance(3.0f, progress));
  EXPECT_FALSE(clock.active());
  EXPECT_FALSE(clock.advance(0.1f, progress)) << "stays off until started again";
}

TEST(FrameClock, FrameRateCountsWholeSeconds) {
  FpsCounter fps;
  // Eight frames of 0.125 s total exactly 1.0 s. The ninth frame makes 1.125 s and publishes 9,
  // and counting restarts from the leftover 0.125 s.
  for (int n = 1; n <= 8; ++n) fps.frame(0.125f);
  EXPECT_EQ(fps.framesPerSecond(), 0) << "exactly 1.0 s is not more than a second";
  fps.frame(0.125f);
  EXPECT_EQ(fps.framesPerSecond(), 9);
  for (int n = 1; n <= 7; ++n) fps.frame(0.125f);
  EXPECT_EQ(fps.framesPerSecond(), 9) << "the count continues from 0.125 s";
  fps.frame(0.125f);
  EXPECT_EQ(fps.framesPerSecond(), 8);
}

TEST(FrameClock, FirstRaceLastsOneShotMoreThanItsTarget) {
  // A fixed seed makes the random target repeat from run to run; the test then forces it to 5.
  anim::seedRandom(11);
  RaceCycle cycle;
  cycle.begin();
  ASSERT_GE(cycle.restartTarget, 5);
  ASSERT_LE(cycle.restartTarget, 10);
  cycle.restartTarget = 5;
  int shotsEnded = 0;
  // restartDue is asked before shotStarted, so with a target of 5 the restart comes when the sixth
  // shot ends.
  while (true) {
    ++shotsEnded;  // a shot ends
    if (cycle.restartDue()) break;
    cycle.shotStarted();
  }
  EXPECT_EQ(shotsEnded, 6) << "with a target of 5 the first restart comes when the sixth shot ends";
  cycle.restart();
  cycle.shotStarted();
  EXPECT_EQ(cycle.restartCounter, 1);
  EXPECT_GE(cycle.restartTarget, 7);
  EXPECT_LE(cycle.restartTarget, 10);
  EXPECT_GE(cycle.transitionStyle, 0);
  EXPECT_LE(cycle.transitionStyle, 3);
}

}  // namespace
}  // namespace shell

#include "shell/frame.h"

namespace shell {
namespace {

// The snapshot is read inside the drawable: 512 × 512 at (20, 20) where that
// fits, else the largest square at the corner (scaled up by the copy).
TEST(SnapshotArea, FitsTheDrawable) {
  const struct {
    int width, height, offset, side;
  } cases[] = {
      {800, 600, 20, 512}, {1920, 1080, 20, 512}, {532, 532, 20, 512}, {531, 900, 0, 512},
      {640, 520, 0, 512},  {320, 240, 0, 240},    {160, 120, 0, 120},  {0, 0, 0, 1},
  };
  // 532 = 20 + 512 fits exactly and 531 does not. Sizes below 512 get the smaller side, so 320×240
  // gives 240.
  for (const auto& c : cases) {
    const SnapshotArea area = snapshotArea(c.width, c.height);
    EXPECT_EQ(area.offset, c.offset) << c.width << "x" << c.height;
    EXPECT_EQ(area.side, c.side) << c.width << "x" << c.height;
    // std::max allows the 0×0 case, where the side of 1 is wider than the drawable.
    EXPECT_LE(area.offset + area.side, std::max(c.width, 1));
  }
}

}  // namespace
}  // namespace shell
