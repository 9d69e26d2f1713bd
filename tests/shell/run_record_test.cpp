// The trace's JSON Lines writer: numbers JSON can hold, null for the rest.
#include "shell/run_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace shell {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(JsonLine, NumbersThatJsonCannotHoldAreNullInFieldsAndVectors) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.5"}, {-1.25e-7, "-1.25e-07"}, {kNaN, "null"}, {kInfinity, "null"}, {-kInfinity, "null"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    JsonLine field;
    field.field("x", c.value);
    EXPECT_EQ(field.text(), std::string("{\"x\":") + c.text + "}");
    JsonLine vector;
    const float f = static_cast<float>(c.value);
    vector.vector("v", f, 1, f);
    EXPECT_EQ(vector.text(), std::string("{\"v\":[") + c.text + ",1," + c.text + "]}");
  }
}

TEST(JsonLine, FieldsAndArraysJoinWithCommas) {
  JsonLine line;
  line.field("n", 3L).field("b", true).field("s", std::string("a\"b"));
  line.beginArray("cars");
  line.beginItem().field("k", 1L).endItem();
  line.beginItem().field("k", 2L).endItem();
  line.endArray();
  EXPECT_EQ(line.text(), "{\"n\":3,\"b\":true,\"s\":\"a\\\"b\",\"cars\":[{\"k\":1},{\"k\":2}]}");
}

TEST(ReelFramePath, FrameNumberGoesBeforeThePngEnding) {
  EXPECT_EQ(reelFramePath("/tmp/zoom.png", 310), "/tmp/zoom-000310.png");
  EXPECT_EQ(reelFramePath("/tmp/zoom", 7), "/tmp/zoom-000007.png");
}

}  // namespace
}  // namespace shell
