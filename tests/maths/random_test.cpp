#include "maths/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

// A seed gives the same race on every system: the draws are glibc's rand_r
// folded to 15 bits, whatever the C library the program was built with.
TEST(UnitRandom, GivesGlibcsRandRSequenceOnEverySystem) {
  const int expected[] = {18121, 2348, 21024, 10783, 15332, 5165, 11492, 575};
  seedRandom(7);
  for (int e : expected) EXPECT_EQ(rand15(), e);
#ifdef __GLIBC__
  for (unsigned seed : {0u, 1u, 42u, 0xdeadbeefu}) {
    unsigned state = seed;
    seedRandom(seed);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rand15(), rand_r(&state) >> 16) << "seed " << seed;
  }
#endif
}

}  // namespace
}  // namespace maths
