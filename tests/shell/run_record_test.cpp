// The trace's JSON Lines writer: numbers JSON can hold, null for the rest;
// the bench's frame figures.
#include "shell/run_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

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

// The bench JSON a record writes.
std::string benchText(const BenchRecord& bench) {
  std::FILE* file = std::tmpfile();
  if (!file) return "";
  bench.write(file, 800, 600);
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

// The number after "name": in `text`; NaN when it is missing.
double number(const std::string& text, const std::string& name) {
  const std::size_t at = text.find("\"" + name + "\": ");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + name.size() + 4, nullptr);
}

// Fenced frames wait for the driver after every pass: the frame figures come
// from the other frames, unless every frame was fenced.
TEST(BenchRecord, FrameFiguresLeaveOutFencedFrames) {
  const struct {
    const char* name;
    int fenceEvery;  // 0: none fenced
    double p50, max, fps, fenced;
  } cases[] = {
      {"every tenth fenced", 10, 10, 10, 100, 3},
      {"none fenced", 0, 10, 10, 100, 0},
      {"all fenced", 1, 100, 100, 10, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BenchRecord bench;
    for (int i = 1; i <= 30; ++i) {
      const bool fenced = c.fenceEvery > 0 && i % c.fenceEvery == 0;
      bench.frame(fenced ? 0.1 : 0.01, fenced);
    }
    const std::string text = benchText(bench);
    EXPECT_EQ(number(text, "frames"), 30) << text;
    EXPECT_EQ(number(text, "fenced_frames"), c.fenced) << text;
    EXPECT_NEAR(number(text, "p50"), c.p50, 1e-3) << text;
    EXPECT_NEAR(number(text, "p99"), c.max, 1e-3) << text;
    EXPECT_NEAR(number(text, "max"), c.max, 1e-3) << text;
    EXPECT_NEAR(number(text, "fps_mean"), c.fps, 0.01) << text;
  }
}

// Every frame's time is listed in order, so a stutter can be placed in the
// run; fenced frames are marked by their sign.
TEST(BenchRecord, ListsEveryFrameInOrder) {
  BenchRecord bench;
  bench.frame(0.010, false);
  bench.frame(0.250, false);
  bench.frame(0.030, true);
  const std::string text = benchText(bench);
  EXPECT_NE(text.find("\"frame_ms_each\": [10.00, 250.00, -30.00]"), std::string::npos) << text;
}

}  // namespace
}  // namespace shell
