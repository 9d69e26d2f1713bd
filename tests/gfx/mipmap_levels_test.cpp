// Halving pictures into mipmap levels as GLU does: the rounded 2 × 2 mean,
// the truncated mean of two along a side of one, every level down to 1 × 1.
#include "gfx/mipmap_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace gfx {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MipmapLevels, EachTexelIsTheRoundedMeanOfWhatItCovers) {
  struct Case {
    const char* label;
    int width, height, components;
    Bytes pixels;
    Bytes half;
  };
  const Case cases[] = {
      // 2 × 2 RGB: means 1.25, 2.5 (rounds up) and 3.75.
      {"2x2 rgb", 2, 2, 3, {0, 2, 3, 1, 2, 4, 2, 3, 4, 2, 3, 4}, {1, 3, 4}},
      // 4 × 2 grey: two texels, each from its own 2 × 2 block.
      {"4x2 grey", 4, 2, 1, {0, 0, 255, 255, 0, 1, 255, 254}, {0, 255}},
      // A column: pairs along the only side that halves, truncated (0.5 → 0).
      {"1x4 grey", 1, 4, 1, {0, 1, 10, 20}, {0, 15}},
      // A row of RGBA texels: the alpha is averaged like the rest.
      {"2x1 rgba", 2, 1, 4, {0, 100, 200, 255, 3, 100, 201, 0}, {1, 100, 200, 127}},
  };
  for (const Case& c : cases) {
    Bytes half;
    halvePicture(c.pixels.data(), c.width, c.height, c.components, half);
    EXPECT_EQ(half, c.half) << c.label;
  }
}

TEST(MipmapLevels, EveryLevelDownToOneTexelIsHalvedFromTheOneBefore) {
  // 4 × 2 grey: 2 × 1, then 1 × 1.
  const Bytes picture = {0, 4, 8, 12, 16, 20, 24, 28};
  struct Level {
    int level, width, height;
    Bytes pixels;
  };
  std::vector<Level> seen;
  forEachMipmapLevel(picture.data(), 4, 2, 1, [&](int level, int width, int height, const std::uint8_t* pixels) {
    seen.push_back({level, width, height, Bytes(pixels, pixels + width * height)});
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].pixels, picture);
  EXPECT_EQ(seen[1].width, 2);
  EXPECT_EQ(seen[1].height, 1);
  EXPECT_EQ(seen[1].pixels, (Bytes{10, 18}));  // (0+4+16+20)/4, (8+12+24+28)/4
  EXPECT_EQ(seen[2].level, 2);
  EXPECT_EQ(seen[2].pixels, (Bytes{14}));  // (10 + 18) / 2
}

}  // namespace
}  // namespace gfx
