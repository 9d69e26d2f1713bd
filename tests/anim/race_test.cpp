/*
 * Checks how a race car steps along its racing line and how resetRace lays out the starting grid.
 * The cars, lines and step counter are shared globals, so each test starts from resetRaceState,
 * refills every line as a fixture circle with a different size per line, and clears the state
 * afterwards. The advance tables imply a rate of 2.963 segments per unit of dt and a loop of 233
 * segments: dt times the rate is added to the position, and once it passes 1.0 the car moves on
 * one segment and keeps the surplus.
 */
#include "anim/race.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "maths/random.h"
#include "support/anim_fixtures.h"

namespace anim {
namespace {

class RaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRaceState();
    for (int i = 0; i < kRacingLineCount; ++i) testsupport::loadCircle(racingLines()[i], 100.0f + 3 * i);
  }
  void TearDown() override { resetRaceState(); }
};

TEST_F(RaceTest, AdvanceStepsAtMostOneSegmentAndWraps) {
  struct Case {
    float position;
    int segment;
    float dt;
    float expectedPosition;
    int expectedSegment;
  };
  // In the first row, 0.9 + 0.1 × 2.963 = 1.1963, which is above 1, so the segment goes from 5 to
  // 6 and 0.1963 is left over. In the last row exactly 1.0 is added to 0.2, giving 0.2 on the next
  // segment.
  const Case cases[] = {
      {0.9f, 5, 0.1f, 0.1963f, 6},          // 1.1963 > 1: one step
      {0.5f, 232, 0.2f, 0.0926f, 0},        // steps to 233, wrapped to 0 at once
      {1.0f, 7, 0.0f, 1.0f, 7},             // exactly 1 is not past the end
      {0.0f, 10, 1.0f, 1.963f, 11},         // a long frame: one step, surplus kept
      {0.2f, 100, 1.0f / 2.963f, 0.2f, 101},
  };
  for (const Case& c : cases) {
    RaceCar car;
    car.racingLine = &racingLines()[0];
    car.segmentPosition = c.position;
    car.segment = c.segment;
    car.advance(c.dt);
    EXPECT_NEAR(car.segmentPosition, c.expectedPosition, 1e-5f) << c.segment;
    EXPECT_EQ(car.segment, c.expectedSegment);
  }
}

// Starting from segment 231 at 0.5, a dt of 1.0 gives 3.463. Each call steps at most once, even
// with a dt of 0, so the surplus drains over calls: 232 at 2.463, then 0 after the wrap at 1.463,
// then 1 at 0.463, and after that the car stays put.
TEST_F(RaceTest, SurplusCarriesOneStepPerCall) {
  RaceCar car;
  car.racingLine = &racingLines()[1];
  car.segment = 231;
  car.segmentPosition = 0.5f;
  car.advance(1.0f);  // 3.463
  EXPECT_EQ(car.segment, 232);
  car.advance(0.0f);
  EXPECT_EQ(car.segment, 0);
  EXPECT_NEAR(car.segmentPosition, 1.463f, 1e-5f);
  car.advance(0.0f);
  EXPECT_EQ(car.segment, 1);
  car.advance(0.0f);
  EXPECT_EQ(car.segment, 1);
  EXPECT_NEAR(car.segmentPosition, 0.463f, 1e-5f);
}

TEST_F(RaceTest, AdvanceSamplesThePoseOnItsLine) {
  RaceCar car;
  car.racingLine = &racingLines()[2];
  car.segment = 40;
  car.segmentPosition = 0.25f;
  car.advance(0.1f);
  content::RacingLineSample expected;
  // The 0.1 × 2.963 added here stays below 1, so there is no step and the car is at about 0.546 on
  // segment 40. Exact equality shows that advance samples the car's own line at its new position.
  racingLines()[2].sample(expected, 40, 0.25f + 0.1f * kSegmentsPerSecond);
  EXPECT_EQ(car.pose.origin.x, expected.origin.x);
  EXPECT_EQ(car.pose.origin.y, expected.origin.y);
  EXPECT_EQ(car.pose.forward.x, expected.forward.x);
  EXPECT_EQ(car.pose.value, expected.value);
}

TEST_F(RaceTest, StepCounterCountsOnlyTheCameraTarget) {
  maths::seedRandom(3);
  resetRace();
  RaceCarList& cars = raceCars();
  // Only car 4 is the camera target, so the counter has to match the steps seen for that car
  // alone.
  cars[4]->isCameraTarget = true;
  int targetSteps = 0;
  for (int frame = 0; frame < 500; ++frame) {
    // Frame lengths cycle from 0.013 to 0.065, so some frames step and others do not.
    const float dt = 0.013f * (1 + frame % 5);
    for (RaceCar* car : cars) {
      const int before = car->segment;
      car->advance(dt);
      if (car == cars[4] && car->segment != before) ++targetSteps;
    }
  }
  EXPECT_GT(targetSteps, 50);
  EXPECT_EQ(stepCounter(), static_cast<std::uint32_t>(targetSteps));

  // With no car as the target, a hundred more frames for every car leave the counter unchanged.
  cars[4]->isCameraTarget = false;
  const std::uint32_t counted = stepCounter();
  for (int frame = 0; frame < 100; ++frame) {
    for (RaceCar* car : cars) car->advance(0.05f);
  }
  EXPECT_EQ(stepCounter(), counted);
}

TEST_F(RaceTest, ResetRacePutsEveryCarOnAStaggeredGridOverManySeeds) {
  RaceCarList& cars = raceCars();
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    for (RaceCar* car : cars) {
      // Every grid field is set to a bad value each round, so a pass shows that resetRace wrote
      // each field rather than leaving one from the previous seed.
      car->segment = -1;
      car->segmentPosition = -1;
      car->racingLine = nullptr;
      car->isCameraTarget = false;
    }
    cars[9]->isCameraTarget = true;
    maths::seedRandom(seed);
    resetRace();
    EXPECT_TRUE(cars[9]->isCameraTarget);  // only the grid fields change

    std::vector<int> segments;
    for (RaceCar* car : cars) {
      ASSERT_GE(car->segment, 0);
      ASSERT_LT(car->segment, content::kRacingLineSegments);
      EXPECT_GE(car->segmentPosition, 0.3f);
      EXPECT_LE(car->segmentPosition, 0.7f);
      ASSERT_NE(car->racingLine, nullptr);
      EXPECT_GE(car->racingLine, &racingLines()[0]);
      EXPECT_LE(car->racingLine, &racingLines()[3]);
      segments.push_back(car->segment);
    }
    // One behind another: all on different segments, and going round the
    // loop every gap but the one after the last car is a few segments.
    std::sort(segments.begin(), segments.end());
    ASSERT_EQ(std::set<int>(segments.begin(), segments.end()).size(), static_cast<std::size_t>(kCarCount));
    int largeGaps = 0;
    for (int i = 0; i < kCarCount; ++i) {
      // The last car's gap wraps round the loop by adding the segment count to the first car's
      // segment. With the cars in one row, exactly one gap, the one behind the rearmost car, is
      // larger than the spacing plus the extra gap.
      const int next = i + 1 < kCarCount ? segments[i + 1] : segments[0] + content::kRacingLineSegments;
      if (next - segments[i] > kGridSpacing + kGridExtraGap) ++largeGaps;
    }
    EXPECT_EQ(largeGaps, 1);
    // Cars sharing a line are at least 0.6 segment apart along it.
    for (int a = 0; a < kCarCount; ++a) {
      for (int b = a + 1; b < kCarCount; ++b) {
        if (cars[a]->racingLine != cars[b]->racingLine) continue;
        // The along-line position is the segment plus its fraction. The shorter way round the loop
        // is used, with a small tolerance for float rounding.
        const float pa = cars[a]->segment + cars[a]->segmentPosition;
        const float pb = cars[b]->segment + cars[b]->segmentPosition;
        const float apart = std::fabs(pa - pb);
        EXPECT_GE(std::min(apart, content::kRacingLineSegments - apart), 0.6f - 1e-4f);
      }
    }
  }
}

TEST_F(RaceTest, ResetRaceUsesEveryLineAndShufflesTheOrder) {
  std::set<const content::RacingLine*> lines;
  std::set<int> carsOnLowestSegment;
  for (unsigned seed = 1; seed <= 50; ++seed) {
    maths::seedRandom(seed);
    resetRace();
    int lowest = 0;
    for (int i = 0; i < kCarCount; ++i) {
      lines.insert(raceCars()[i]->racingLine);
      // Recording which car index sits furthest back over 50 seeds checks that the grid order is
      // shuffled rather than fixed by index.
      if (raceCars()[i]->segment < raceCars()[lowest]->segment) lowest = i;
    }
    carsOnLowestSegment.insert(lowest);
  }
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_GT(carsOnLowestSegment.size(), 5u);
}

}  // namespace
}  // namespace anim
