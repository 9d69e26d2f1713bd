/*
 * Tests RacingLine, the closed loop of points and per-point scalars read from fixed-size files of
 * 16-byte records. Each record holds x, y, z and a scalar as little-endian floats, as the offsets
 * below show. Most tests build a file with racingLineBytes from circlePoints and then load it with
 * loadBytes. They check the negated scalar, the closing entry that repeats entry 0, tangents and
 * scalar slopes taken as wrapped central differences, and samples that hit their segment's end
 * values. They also check an orthonormal frame with +Z up, rejection of bad input back to a
 * default line, and finite frames where the direction is degenerate.
 */
#include "content/racing_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "data/data_file.h"
#include "support/anim_fixtures.h"

namespace content {
namespace {

using maths::Vec3;
using testsupport::circlePoints;
using testsupport::racingLineBytes;

// A tolerance of 0 demands exact equality on every component.
void expectVec(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An empty values vector leaves the scalars to racingLineBytes. A failed load is only a non-fatal
// expectation, so the test still gets a line back and carries on.
RacingLine loadedLine(const std::vector<Vec3>& points, const std::vector<float>& values = {}) {
  const std::vector<std::uint8_t> bytes = racingLineBytes(points, values);
  RacingLine line;
  EXPECT_TRUE(line.loadBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  return line;
}

// Only record 0 is filled and every other byte stays zero, so the file's full size alone is enough
// to load.
TEST(RacingLine, ReadsLittleEndianRecordsAndNegatesTheScalar) {
  std::vector<std::uint8_t> bytes(kRacingLineFileSize, 0);
  const std::uint8_t record0[16] = {0x00, 0x00, 0x80, 0x3F,   // x = 1
                                    0x00, 0x00, 0x00, 0xC0,   // y = −2
                                    0x00, 0x00, 0x40, 0x40,   // z = 3
                                    0x00, 0x00, 0x80, 0x3E};  // s = 0.25
  std::copy(record0, record0 + 16, bytes.begin());
  RacingLine line;
  ASSERT_TRUE(line.loadBytes(bytes.data(), kRacingLineFileSize));
  expectVec(line.points()[0], {1, -2, 3}, 0);
  EXPECT_EQ(line.values()[0], -0.25f);
  // The closing entry repeats the first.
  expectVec(line.points()[233], {1, -2, 3}, 0);
  EXPECT_EQ(line.values()[233], -0.25f);
}

// The tangent at i is (next − previous) / 2 with wrap-around. Adding kRacingLineSegments before
// subtracting 1 keeps the index non-negative, so i = 0 pairs the last stored point with point 1.
TEST(RacingLine, TangentsOnARegularPolygonAreHalfTheChordAroundEachPoint) {
  const std::vector<Vec3> polygon = circlePoints(100.0f, 2.0f);
  const RacingLine line = loadedLine(polygon);
  for (int i = 0; i < kRacingLineSegments; ++i) {
    const Vec3& previous = polygon[(i + kRacingLineSegments - 1) % kRacingLineSegments];
    const Vec3& next = polygon[(i + 1) % kRacingLineSegments];
    expectVec(line.tangents()[i], maths::scale(0.5f, maths::subtract(next, previous)), 1e-4f);
  }
  expectVec(line.tangents()[233], line.tangents()[0], 0);
}

// (i * 7) % 11 gives an irregular sequence, for i = 0 to 3 the values 0, 7, 3, 10. Slopes are
// taken from the negated values, as the line holds them after loading.
TEST(RacingLine, ScalarSlopesAreHalfTheDifferenceAroundEachPoint) {
  std::vector<float> stored(kRacingLineSegments);
  for (int i = 0; i < kRacingLineSegments; ++i) stored[i] = static_cast<float>((i * 7) % 11);
  const RacingLine line = loadedLine(circlePoints(100.0f), stored);
  for (int i = 0; i < kRacingLineSegments; ++i) {
    const float previous = -stored[(i + kRacingLineSegments - 1) % kRacingLineSegments];
    const float next = -stored[(i + 1) % kRacingLineSegments];
    EXPECT_FLOAT_EQ(line.valueSlopes()[i], 0.5f * (next - previous)) << i;
  }
  EXPECT_EQ(line.valueSlopes()[233], line.valueSlopes()[0]);
}

// At t = 0 and t = 1 a sample must reproduce the point, tangent and value at each end of segment
// i. Segments 231 and 232 cover the last ordinary segment and the closing one.
TEST(RacingLine, SampleAtTheEndsOfASegmentGivesItsPointsAndTangents) {
  std::vector<float> stored(kRacingLineSegments);
  for (int i = 0; i < kRacingLineSegments; ++i) stored[i] = 0.1f * i;
  const RacingLine line = loadedLine(circlePoints(100.0f, 1.0f), stored);
  RacingLineSample sample;
  for (int i : {0, 57, 231, 232}) {
    line.sample(sample, i, 0.0f);
    expectVec(sample.origin, line.points()[i], 1e-5f);
    expectVec(sample.velocity, line.tangents()[i], 1e-5f);
    EXPECT_FLOAT_EQ(sample.value, line.values()[i]);
    line.sample(sample, i, 1.0f);
    expectVec(sample.origin, line.points()[i + 1], 1e-5f);
    expectVec(sample.velocity, line.tangents()[i + 1], 1e-5f);
    EXPECT_FLOAT_EQ(sample.value, line.values()[i + 1]);
  }
  // Segment 232 closes the loop: from the last stored point back to the first.
  line.sample(sample, 232, 0.0f);
  expectVec(sample.origin, line.points()[232], 1e-5f);
  line.sample(sample, 232, 1.0f);
  expectVec(sample.origin, line.points()[0], 1e-5f);
  line.sample(sample, 232, 0.5f);
  // Halfway along, y lies between the two ends, so the closing segment runs toward point 0 rather
  // than jumping.
  EXPECT_GT(sample.origin.y, line.points()[232].y);
  EXPECT_LT(sample.origin.y, line.points()[0].y + 1e-3f);
}

TEST(RacingLine, FrameIsOrthonormalWithRightHorizontalAndOutwardOnALeftTurn) {
  const RacingLine line = loadedLine(circlePoints(100.0f, 5.0f));
  RacingLineSample sample;
  // Every 17th segment is sampled at three positions, which covers the loop without checking every
  // point.
  for (int i = 0; i < kRacingLineSegments; i += 17) {
    for (float t : {0.0f, 0.3f, 0.9f}) {
      line.sample(sample, i, t);
      EXPECT_NEAR(maths::length(sample.forward), 1, 1e-5f);
      EXPECT_NEAR(maths::length(sample.right), 1, 1e-5f);
      EXPECT_NEAR(maths::length(sample.up), 1, 1e-5f);
      EXPECT_NEAR(maths::dot(sample.forward, sample.right), 0, 1e-5f);
      // The right vector has no vertical part and up is fixed at +Z, so the frame never banks.
      EXPECT_EQ(sample.right.z, 0.0f);
      expectVec(sample.up, {0, 0, 1}, 1e-5f);
      expectVec(sample.forward, maths::normalize(sample.velocity), 1e-6f);
      // Counter-clockwise travel: the right-hand side faces away from the centre.
      const Vec3 outward = maths::normalize(Vec3{sample.origin.x, sample.origin.y, 0});
      EXPECT_GT(maths::dot(sample.right, outward), 0.999f);
    }
  }
}

TEST(RacingLine, ReadsThroughADataFileFromItsPosition) {
  const std::vector<std::uint8_t> bytes = racingLineBytes(circlePoints(50.0f), {});
  data::DataFile file;
  // load reads from the DataFile's current position, here the start of the memory block.
  file.openMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  RacingLine line;
  ASSERT_TRUE(line.load(file));
  expectVec(line.points()[10], circlePoints(50.0f)[10], 0);
}

// Records are 16 bytes, so the corrupted floats are point 100's y, record 232's scalar and point
// 7's z, which gets the out-of-range 2e9.
TEST(RacingLine, BadMembersLeaveADefaultLineWhoseFramesStayFinite) {
  const std::vector<std::uint8_t> good = racingLineBytes(circlePoints(50.0f), {});
  std::vector<std::uint8_t> nanPoint = good;
  std::vector<std::uint8_t> infValue = good;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::memcpy(&nanPoint[100 * 16 + 4], &nan, 4);
  std::memcpy(&infValue[232 * 16 + 12], &inf, 4);
  std::vector<std::uint8_t> huge = good;
  const float beyond = 2e9f;
  std::memcpy(&huge[7 * 16 + 8], &beyond, 4);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"half", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"NaN coordinate", nanPoint},
      {"infinite scalar", infValue},
      {"coordinate beyond the limit", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good line is loaded first, so the test shows that a failed load resets the line and does
    // not keep the earlier data.
    RacingLine line;  // holding a good line before the bad member
    ASSERT_TRUE(line.loadBytes(good.data(), static_cast<std::uint32_t>(good.size())));
    // The empty case passes a null pointer with size 0, and loadBytes must reject it.
    const std::uint8_t* data = c.bytes.empty() ? nullptr : c.bytes.data();
    EXPECT_FALSE(line.loadBytes(data, static_cast<std::uint32_t>(c.bytes.size())));
    EXPECT_FALSE(line.loaded());
    for (const Vec3& p : line.points()) expectVec(p, {0, 0, 0}, 0);
    RacingLineSample sample;
    for (int i = 0; i < kRacingLineSegments; i += 29) {
      line.sample(sample, i, 0.5f);
      expectVec(sample.origin, {0, 0, 0}, 0);
      // The default frame is forward +Y, right +X, up +Z, with the value 0.
      expectVec(sample.forward, {0, 1, 0}, 0);
      expectVec(sample.right, {1, 0, 0}, 0);
      expectVec(sample.up, {0, 0, 1}, 0);
      EXPECT_EQ(sample.value, 0.0f);
    }
  }
}

TEST(RacingLine, IgnoresBytesAfterTheRecords) {
  std::vector<std::uint8_t> longer = racingLineBytes(circlePoints(50.0f), {});
  // These bytes lie past the last record, so loading still succeeds and the points are unchanged.
  longer.resize(longer.size() + 40, 0xFF);  // NaN patterns, never read
  RacingLine line;
  EXPECT_TRUE(line.loadBytes(longer.data(), static_cast<std::uint32_t>(longer.size())));
  expectVec(line.points()[232], circlePoints(50.0f)[232], 0);
}

TEST(RacingLine, VerticalOrStillStretchesKeepAFiniteFrame) {
  // Points 10 … 12 coincide (no direction there); points 50 and 51 are
  // stacked vertically (forward straight up).
  std::vector<Vec3> points = circlePoints(100.0f);
  points[11] = points[10];
  points[12] = points[10];
  points[51] = maths::add(points[50], {0, 0, 30});
  const RacingLine line = loadedLine(points);
  RacingLineSample sample;
  for (int i : {10, 11, 49, 50, 51}) {
    for (float t : {0.0f, 0.5f, 1.0f}) {
      line.sample(sample, i, t);
      EXPECT_TRUE(isFinite(sample.forward) && isFinite(sample.right) && isFinite(sample.up)) << i << " " << t;
    }
  }
  // Points 10 and 12 coincide, so the tangent at 11, (p12 − p10) / 2, is zero and forward falls
  // back to +Y.
  line.sample(sample, 11, 0.0f);  // zero velocity at the middle point
  expectVec(sample.forward, {0, 1, 0}, 0);
}

}  // namespace
}  // namespace content
