// Light-map sampling, the description files and the wheel and helmet angles
// of the cars: the parts of the car code that need no window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "maths/random.h"
#include "content/content_constants.h"
#include "data/data_file.h"
#include "render/car_description.h"
#include "render/car_geometry.h"
#include "render/light_map.h"

namespace render {
namespace {

// A light map whose first colour byte encodes where it was read: column and
// row bytes differ, so a wrong index shows as a wrong value.
LightMap patternedLightMap() {
  std::vector<std::uint8_t> pixels(kLightMapBytes, 0);
  for (int row = 0; row < kLightMapSize; ++row) {
    for (int column = 0; column < kLightMapSize; ++column) {
      const std::size_t at = (static_cast<std::size_t>(row) * kLightMapSize + column) * 3;
      pixels[at] = static_cast<std::uint8_t>((row * 7 + column * 3) % 251);
      pixels[at + 1] = 255;  // only the first byte may be read
    }
  }
  LightMap map;
  EXPECT_TRUE(map.assign(kLightMapSize, kLightMapSize, 3, pixels));
  return map;
}

float patternAt(int column, int row) { return ((row * 7 + column * 3) % 251) / 255.0f; }

TEST(CarLightMap, CoordinatesSpanTheRectangle) {
  const float left = content::kLightMapCentreX - content::kLightMapWidth / 2;
  const float bottom = content::kLightMapCentreY - content::kLightMapHeight / 2;
  const maths::Vec3 lowCorner = lightMapCoordinates({left, bottom, 5});
  EXPECT_NEAR(lowCorner.x, 0, 1e-6);
  EXPECT_NEAR(lowCorner.y, 0, 1e-6);
  EXPECT_EQ(lowCorner.z, 0);
  const maths::Vec3 centre = lightMapCoordinates({content::kLightMapCentreX, content::kLightMapCentreY, 0});
  EXPECT_NEAR(centre.x, 0.5, 1e-6);
  EXPECT_NEAR(centre.y, 0.5, 1e-6);
  const maths::Vec3 highCorner =
      lightMapCoordinates({left + content::kLightMapWidth, bottom + content::kLightMapHeight, 0});
  EXPECT_NEAR(highCorner.x, 1, 1e-5);
  EXPECT_NEAR(highCorner.y, 1, 1e-5);
}

TEST(CarLightMap, SamplesTheFirstByteAndFallsBackPerIndex) {
  const LightMap map = patternedLightMap();
  struct Case {
    float u, v;
    int column, row;
  };
  const Case cases[] = {
      {0.5f, 0.25f, 512, 256},       // inside
      {0.0f, 0.0f, 0, 0},
      {1023.9f / 1024, 0.5f, 1023, 512},
      {-0.2f, 0.5f, 0, 512},        // column below 0: column 0, row kept
      {1.0f, 0.5f, 0, 512},         // column at 1024: column 0
      {0.5f, 1.7f, 512, 0},         // row past the end: row 0, column kept
      {0.5f, -3.0f, 512, 0},
      {-1.0f, 2.0f, 0, 0},          // both out
      {-0.0005f, 0.5f, 0, 512},     // trunc toward zero: still column 0
      {1e30f, NAN, 0, 0},           // absurd values never index outside
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(map.brightness(c.u, c.v), patternAt(c.column, c.row)) << "u " << c.u << " v " << c.v;
  }
}

TEST(CarLightMap, RefusesPicturesOfAnotherShapeAndStartsFullyLit) {
  LightMap map;
  EXPECT_FLOAT_EQ(map.brightness(0.3f, 0.3f), 1.0f);
  const std::vector<std::uint8_t> small(512 * 512 * 3, 10);
  EXPECT_FALSE(map.assign(512, 512, 3, small));
  const std::vector<std::uint8_t> grey(kLightMapSize * kLightMapSize, 10);
  EXPECT_FALSE(map.assign(kLightMapSize, kLightMapSize, 1, grey));
  const std::vector<std::uint8_t> truncated(kLightMapBytes - 1, 10);
  EXPECT_FALSE(map.assign(kLightMapSize, kLightMapSize, 3, truncated));
  EXPECT_FLOAT_EQ(map.brightness(0.3f, 0.3f), 1.0f);
}

TEST(CarLightMap, BrightnessAtAGroundPoint) {
  const LightMap map = patternedLightMap();
  const float left = content::kLightMapCentreX - content::kLightMapWidth / 2;
  const float bottom = content::kLightMapCentreY - content::kLightMapHeight / 2;
  // The middle of pixel (100, 700).
  const maths::Vec3 point(left + content::kLightMapWidth * 100.5f / 1024,
                         bottom + content::kLightMapHeight * 700.5f / 1024, 3);
  EXPECT_FLOAT_EQ(map.brightnessAt(point), patternAt(100, 700));
  // Beyond the right edge: column 0 of the same row.
  const maths::Vec3 offRight(left + content::kLightMapWidth * 1.5f, point.y, 0);
  EXPECT_FLOAT_EQ(map.brightnessAt(offRight), patternAt(0, 700));
}

CarDescription parseText(const std::string& text) {
  data::DataFile file;
  file.openMemory(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
  return parseCarDescription(file);
}

TEST(CarDescriptionFile, ParsesTheFourLines) {
  struct Case {
    const char* label;
    std::string text;
    int kind;
    const char* livery;
    const char* helmet;
    const char* shadow;
  };
  const std::string longName(300, 'a');
  const Case cases[] = {
      {"complete", "bodymesh 1\ntexture blue.jpg\nhelmet hb.jpg\nshadow sh2.ase\n", 1, "blue.jpg", "hb.jpg",
       "sh2.ase"},
      {"CR LF and leading spaces", "  bodymesh 2\r\n texture a.tga\r\nhelmet h.jpg\r\nshadow s.ase", 2, "a.tga",
       "h.jpg", "s.ase"},
      {"last line without line feed", "bodymesh 0\ntexture t.jpg\nhelmet h.jpg\nshadow s.ase", 0, "t.jpg",
       "h.jpg", "s.ase"},
      {"only the first word", "bodymesh 1 extra\ntexture t.jpg x\nhelmet h.jpg\nshadow s.ase\n", 1, "t.jpg",
       "h.jpg", "s.ase"},
      {"missing file", "", 0, "", "", ""},
      {"short file", "bodymesh 2\ntexture t.jpg\n", 2, "t.jpg", "", ""},
      {"kind 3 out of range", "bodymesh 3\ntexture t.jpg\nhelmet h.jpg\nshadow s.ase\n", 0, "t.jpg", "h.jpg",
       "s.ase"},
      {"negative kind", "bodymesh -1\ntexture t.jpg\nhelmet h.jpg\nshadow s.ase\n", 0, "t.jpg", "h.jpg",
       "s.ase"},
      {"lines out of order", "texture t.jpg\nbodymesh 1\nhelmet h.jpg\nshadow s.ase\n", 0, "", "h.jpg",
       "s.ase"},
      {"keyword without a name", "bodymesh\ntexture\nhelmet h.jpg\nshadow s.ase\n", 0, "", "h.jpg", "s.ase"},
  };
  for (const Case& c : cases) {
    const CarDescription d = parseText(c.text);
    EXPECT_EQ(d.bodyKind, c.kind) << c.label;
    EXPECT_EQ(d.livery, c.livery) << c.label;
    EXPECT_EQ(d.helmet, c.helmet) << c.label;
    EXPECT_EQ(d.shadowMesh, c.shadow) << c.label;
  }
  // A word longer than the 255 characters a name may have is cut, not overrun.
  const CarDescription d = parseText("bodymesh 0\ntexture " + longName + "\n");
  EXPECT_EQ(d.livery, std::string(255, 'a'));
}

TEST(CarWheels, SteeringHalfTurnAndSpinPerWheel) {
  // Steering 12 degrees, a quarter into the segment: spin 900 degrees.
  struct Case {
    int wheel;
    float steer;
    bool halfTurn;
    float spin;
  };
  const Case cases[] = {
      {0, 12, true, -900},   // right front: steered, turned round, spins backwards in its own frame
      {1, 12, false, 900},   // left front
      {2, 0, true, -900},    // right rear: not steered
      {3, 0, false, 900},    // left rear
  };
  for (const Case& c : cases) {
    const WheelRotation r = wheelRotation(c.wheel, 12, 0.25f);
    EXPECT_FLOAT_EQ(r.steerDegrees, c.steer) << c.wheel;
    EXPECT_EQ(r.halfTurn, c.halfTurn) << c.wheel;
    EXPECT_FLOAT_EQ(r.spinDegrees, c.spin) << c.wheel;
  }
  // Ten turns per segment: the end of a segment and the start of the next
  // look the same.
  EXPECT_FLOAT_EQ(std::fmod(wheelRotation(1, 0, 1.0f).spinDegrees, 360.0f), 0.0f);
  EXPECT_FLOAT_EQ(wheelRotation(1, 0, 0.0f).spinDegrees, 0.0f);
  EXPECT_FLOAT_EQ(wheelRotation(0, -7, 0.5f).spinDegrees, -1800.0f);
  EXPECT_FLOAT_EQ(wheelRotation(0, -7, 0.5f).steerDegrees, -7.0f);
}

TEST(CarHelmet, TurnsLeansAndShakesOnlyInHardTurns) {
  EXPECT_FLOAT_EQ(helmetTurnDegrees(10), 5);
  // Gentle steering: no shake and no random draw taken.
  maths::seedRandom(99);
  EXPECT_FLOAT_EQ(helmetLeanDegrees(3), -4.5f);
  EXPECT_FLOAT_EQ(helmetLeanDegrees(-3.3f), 4.95f);
  const float next = maths::unitRandom();
  maths::seedRandom(99);
  EXPECT_FLOAT_EQ(maths::unitRandom(), next);
  // Hard steering: −1.5 × steering plus a shake of r × 6 − 3 from one draw.
  maths::seedRandom(5);
  const float r = maths::unitRandom();
  maths::seedRandom(5);
  EXPECT_FLOAT_EQ(helmetLeanDegrees(10), -15 + r * 6 - 3);
  for (int i = 0; i < 50; ++i) {
    const float lean = helmetLeanDegrees(-20);
    EXPECT_GE(lean, 27.0f);
    EXPECT_LE(lean, 33.0f);
  }
}

TEST(CarLightSamples, CornersFollowTheCarsAxes) {
  content::RacingLineSample pose;
  pose.origin = {10, 20, 1};
  pose.right = {0, -1, 0};  // the car heads along +X
  pose.forward = {1, 0, 0};
  const auto corners = cornerPoints(pose);
  const maths::Vec3 expected[4] = {
      {10.13f, 19.87f, 1},  // right front
      {10.13f, 20.13f, 1},  // left front
      {9.87f, 19.87f, 1},   // right rear
      {9.87f, 20.13f, 1},   // left rear
  };
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(corners[k].x, expected[k].x, 1e-5) << k;
    EXPECT_NEAR(corners[k].y, expected[k].y, 1e-5) << k;
    EXPECT_NEAR(corners[k].z, expected[k].z, 1e-5) << k;
  }
}

}  // namespace
}  // namespace render
