#include "maths/random.h"

#include <gtest/gtest.h>

namespace maths {
namespace {

TEST(UnitRandom, IsTheFifteenBitDrawOver32767AndRepeatsForASeed) {
  seedRandom(12345);
  int draws[64];
  for (int& d : draws) d = rand15();
  seedRandom(12345);
  for (int d : draws) {
    ASSERT_GE(d, 0);
    ASSERT_LE(d, 32767);
    EXPECT_EQ(unitRandom(), static_cast<float>(d) / 32767.0f);
  }
}

TEST(UnitRandom, StaysWithinZeroToOneAndReachesOneOnlyAtTheTopDraw) {
  seedRandom(7);
  int topDrawIndex = -1;
  for (int i = 0; i < 400000 && topDrawIndex < 0; ++i) {
    if (rand15() == 32767) topDrawIndex = i;
  }
  ASSERT_GE(topDrawIndex, 0) << "no draw of 32767 found";
  seedRandom(7);
  for (int i = 0; i < topDrawIndex; ++i) {
    const float r = unitRandom();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
  EXPECT_EQ(unitRandom(), 1.0f);
}

}  // namespace
}  // namespace maths
