#include "data/rar_window_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "data/rar_format.h"

namespace data {
namespace {

bool allZero(const std::uint8_t* window) {
  return std::all_of(window, window + rar::kWindowSize, [](std::uint8_t b) { return b == 0; });
}

// A window handed on to the next decompressor is all zeros again, whatever
// the one before wrote into it, so that a member's matches that reach before
// its first byte read zeros, never an earlier member's bytes.
TEST(RarWindowPool, AWindowHandedOnIsAllZeros) {
  for (std::uint32_t dirtyEnd : {0u, 1u, 4096u, rar::kWindowSize}) {
    std::uint8_t* first = rar::takeZeroedWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(allZero(first));
    std::fill(first, first + dirtyEnd, std::uint8_t{0xA5});
    rar::giveBackWindow(first, dirtyEnd);
    std::uint8_t* second = rar::takeZeroedWindow();
    EXPECT_EQ(second, first) << "the window given back is the one taken next";
    EXPECT_TRUE(allZero(second)) << dirtyEnd;
    rar::giveBackWindow(second, 0);
  }
}

// Two decompressors alive at once each get a window of their own; giving
// both back keeps one and frees the other.
TEST(RarWindowPool, TwoTakersGetTwoWindows) {
  std::uint8_t* a = rar::takeZeroedWindow();
  std::uint8_t* b = rar::takeZeroedWindow();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  a[10] = 1;
  b[20] = 2;
  rar::giveBackWindow(a, 11);
  rar::giveBackWindow(b, 21);
  std::uint8_t* c = rar::takeZeroedWindow();
  EXPECT_TRUE(c == a || c == b);
  EXPECT_TRUE(allZero(c));
  rar::giveBackWindow(c, 0);
  rar::giveBackWindow(nullptr, 0);  // a decompressor that never got one
}

}  // namespace
}  // namespace data
