// The generated racing lines, read with the saver's own racing-line reader:
// size, light-map coverage, speeds, shape and steering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/content_constants.h"
#include "content/racing_line.h"
#include "world_archive.h"

namespace {

using world_test::BuiltArchive;

const char* const kLines[4] = {"corr.ase", "corr2.ase", "corr3.ase", "corr4.ase"};

float distance2d(const maths::Vec3& a, const maths::Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether segments ab and cd cross (proper intersection in the XY plane).
bool segmentsCross(const maths::Vec3& a, const maths::Vec3& b, const maths::Vec3& c, const maths::Vec3& d) {
  auto side = [](const maths::Vec3& p, const maths::Vec3& q, const maths::Vec3& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const float d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

class WorldRacingLines : public BuiltArchive {};

TEST_F(WorldRacingLines, EachIs233RecordsInsideTheLightMap) {
  const float left = content::kLightMapCentreX - content::kLightMapWidth / 2;
  const float bottom = content::kLightMapCentreY - content::kLightMapHeight / 2;
  for (const char* name : kLines) {
    SCOPED_TRACE(name);
    EXPECT_EQ(member(name).size(), content::kRacingLineFileSize);
    content::RacingLine line;
    ASSERT_TRUE(line.load(name));
    for (int i = 0; i < content::kRacingLineSegments; ++i) {
      const maths::Vec3& p = line.points()[i];
      EXPECT_GT(p.x, left);
      EXPECT_LT(p.x, left + content::kLightMapWidth);
      EXPECT_GT(p.y, bottom);
      EXPECT_LT(p.y, bottom + content::kLightMapHeight);
    }
  }
}

TEST_F(WorldRacingLines, SpacingIsTheSpeedSlowInCornersFastOnStraights) {
  for (const char* name : kLines) {
    SCOPED_TRACE(name);
    content::RacingLine line;
    ASSERT_TRUE(line.load(name));
    float shortest = 1e9f, longest = 0, lap = 0;
    for (int i = 0; i < content::kRacingLineSegments; ++i) {
      const float step = distance2d(line.points()[i], line.points()[i + 1]);
      shortest = std::min(shortest, step);
      longest = std::max(longest, step);
      lap += step;
    }
    EXPECT_GE(shortest, 1.5f);   // the slowest corner
    EXPECT_LE(longest, 16.0f);   // the fastest straight
    EXPECT_GT(longest / shortest, 4.0f);
    EXPECT_GT(lap, 900.0f);
    EXPECT_LT(lap, 1100.0f);
    // No sudden change of speed from one segment to the next (lines wide of
    // the ideal one cover a little more or less ground through a corner).
    for (int i = 0; i < content::kRacingLineSegments; ++i) {
      const float a = distance2d(line.points()[i], line.points()[i + 1]);
      const float b = distance2d(line.points()[i + 1], line.points()[(i + 2) % content::kRacingLineSegments]);
      EXPECT_LT(std::max(a, b) / std::min(a, b), 1.6f) << "at point " << i;
    }
  }
}

TEST_F(WorldRacingLines, ClosedWithoutCrossingItself) {
  for (const char* name : kLines) {
    SCOPED_TRACE(name);
    content::RacingLine line;
    ASSERT_TRUE(line.load(name));
    const auto& p = line.points();
    const int n = content::kRacingLineSegments;
    // The closing segment is as short as the others around it.
    EXPECT_LT(distance2d(p[n - 1], p[0]), 16.0f);
    int crossings = 0;
    for (int i = 0; i < n; ++i)
      for (int j = i + 2; j < n; ++j) {
        if (i == 0 && j == n - 1) continue;  // neighbours across the start
        if (segmentsCross(p[i], p[i + 1], p[j], p[j + 1])) ++crossings;
      }
    EXPECT_EQ(crossings, 0);
  }
}

TEST_F(WorldRacingLines, FrontWheelsTurnIntoTheCorner) {
  // After the loader's negation the value is the steering angle in degrees,
  // positive to the left: it must agree with the way the line turns.
  for (const char* name : kLines) {
    SCOPED_TRACE(name);
    content::RacingLine line;
    ASSERT_TRUE(line.load(name));
    int agreeing = 0, turning = 0;
    float largest = 0;
    for (int i = 0; i < content::kRacingLineSegments; ++i) {
      content::RacingLineSample a, b;
      line.sample(a, i, 0.0f);
      line.sample(b, i, 0.99f);
      const float turn = a.forward.x * b.forward.y - a.forward.y * b.forward.x;  // > 0 turning left
      const float steer = line.values()[i];
      largest = std::max(largest, std::fabs(steer));
      if (std::fabs(turn) < 0.05f) continue;  // straight enough
      ++turning;
      if ((turn > 0) == (steer > 0)) ++agreeing;
    }
    EXPECT_GT(turning, 20);
    EXPECT_GE(agreeing, turning * 9 / 10);
    EXPECT_LE(largest, 30.0f);
  }
}

TEST_F(WorldRacingLines, FourDistinctLinesSideBySide) {
  content::RacingLine lines[4];
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(lines[k].load(kLines[k]));
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      float apart = 0, farthest = 0;
      for (int i = 0; i < content::kRacingLineSegments; ++i) {
        const float d = distance2d(lines[a].points()[i], lines[b].points()[i]);
        apart += d;
        farthest = std::max(farthest, d);
      }
      // Different lines, but point i of each lies at the same place along the
      // track (within the track's width).
      EXPECT_GT(apart / content::kRacingLineSegments, 0.1f) << a << " " << b;
      EXPECT_LT(farthest, 3.0f) << a << " " << b;
    }
}

}  // namespace
