// The six team description files and the cars' pictures as shipped in the
// built archive: each description reads line by line as the car loader
// reads it and names a body kind and pictures that exist; the three body
// kinds are all used; liveries and helmets are six distinct paintings; the
// shared pictures decode in the forms the texture manager uploads (colour
// JPEGs, 32-bit TGAs with alpha) and have the shapes their passes need.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "content/built_content.h"
#include "data/data_file.h"
#include "data/image_jpeg.h"
#include "data/image_tga.h"
#include "render/compiled_mesh.h"

namespace {

const char* const kTeams[6] = {"f", "b", "green", "blue", "orange", "yellow"};

struct Description {
  int kind = -1;
  std::string livery, helmet, shadow;
};

// Reads a description as the car loader does: four lines, each scanned.
bool readDescription(const std::string& team, Description& d) {
  data::setArchivePath(contenttest::builtArchivePath());
  data::DataFile file;
  if (!file.open("vcl\\" + team + ".txt")) return false;
  std::string line;
  char name[256];
  file.readLine(line);
  if (std::sscanf(line.c_str(), "bodymesh %d", &d.kind) != 1) return false;
  file.readLine(line);
  if (std::sscanf(line.c_str(), "texture %255s", name) != 1) return false;
  d.livery = name;
  file.readLine(line);
  if (std::sscanf(line.c_str(), "helmet %255s", name) != 1) return false;
  d.helmet = name;
  file.readLine(line);
  if (std::sscanf(line.c_str(), "shadow %255s", name) != 1) return false;
  d.shadow = name;
  return true;
}

bool decodeJpegMember(const std::string& name, data::Image& image) {
  const std::vector<std::uint8_t> bytes = contenttest::builtMember(name);
  return !bytes.empty() && data::decodeJpeg(bytes.data(), bytes.size(), image);
}

bool decodeTgaMember(const std::string& name, data::TgaImage& image) {
  const std::vector<std::uint8_t> bytes = contenttest::builtMember(name);
  return !bytes.empty() && data::decodeTga(bytes.data(), bytes.size(), image) == data::TgaResult::Ok;
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Mean difference per byte of two pictures of the same size (0 to 255).
double meanDifference(const data::Image& a, const data::Image& b) {
  if (a.pixels.size() != b.pixels.size()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
  return sum / static_cast<double>(a.pixels.size());
}

TEST(CarArt, EveryTeamDescribesABodyKindAndPicturesThatExist) {
  std::set<int> kinds;
  std::vector<data::Image> liveries, helmets;
  for (const char* team : kTeams) {
    SCOPED_TRACE(team);
    Description d;
    ASSERT_TRUE(readDescription(team, d)) << "vcl\\" << team << ".txt missing or malformed in "
                                          << contenttest::builtArchivePath();
    EXPECT_GE(d.kind, 0);
    EXPECT_LE(d.kind, 2);
    kinds.insert(d.kind);
    data::Image livery, helmet;
    ASSERT_TRUE(decodeJpegMember("textures\\" + d.livery, livery)) << d.livery;
    ASSERT_TRUE(decodeJpegMember("textures\\" + d.helmet, helmet)) << d.helmet;
    EXPECT_EQ(livery.components(), 3);
    EXPECT_EQ(helmet.components(), 3);
    EXPECT_TRUE(powerOfTwo(livery.width) && powerOfTwo(livery.height));
    liveries.push_back(livery);
    helmets.push_back(helmet);
    const std::vector<std::uint8_t> shadow = contenttest::builtMember(render::compiledMeshMemberName(d.shadow));
    render::CompiledMeshData mesh;
    EXPECT_TRUE(!shadow.empty() && render::parseCompiledMesh(shadow.data(), shadow.size(), false, mesh)) << d.shadow;
  }
  EXPECT_EQ(kinds.size(), 3u) << "every body kind races";
  for (size_t i = 0; i < liveries.size(); ++i)
    for (size_t j = i + 1; j < liveries.size(); ++j) {
      EXPECT_GT(meanDifference(liveries[i], liveries[j]), 20.0) << kTeams[i] << " and " << kTeams[j] << " liveries";
      EXPECT_GT(meanDifference(helmets[i], helmets[j]), 20.0) << kTeams[i] << " and " << kTeams[j] << " helmets";
    }
}

TEST(CarArt, SharedJpegsAreColourPicturesOfPowerOfTwoSize) {
  for (const char* name : {"tr.jpg", "chrome.jpg", "spec_level.jpg", "illum.jpg"}) {
    SCOPED_TRACE(name);
    data::Image image;
    ASSERT_TRUE(decodeJpegMember(std::string("textures\\") + name, image));
    EXPECT_EQ(image.components(), 3);  // uploaded as three components
    EXPECT_TRUE(powerOfTwo(image.width) && powerOfTwo(image.height));
  }
  // The illumination only ever dims a body a little.
  data::Image illum;
  ASSERT_TRUE(decodeJpegMember("textures\\illum.jpg", illum));
  int darkest = 255;
  for (std::uint8_t v : illum.pixels) darkest = std::min(darkest, int(v));
  EXPECT_GT(darkest, 150);
}

// Alpha of the pixel at (x, y) counted from the bottom-left.
int alphaAt(const data::TgaImage& image, int x, int y) {
  return image.pixels[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4 + 3];
}

TEST(CarArt, RimPictureIsClearBetweenItsSpokesAndOutsideTheDisc) {
  data::TgaImage rim;
  ASSERT_TRUE(decodeTgaMember("textures\\wheel.tga", rim));
  ASSERT_EQ(rim.depth, 32);  // uploaded as four components
  const int size = rim.width;
  EXPECT_EQ(alphaAt(rim, 0, 0), 0);
  EXPECT_EQ(alphaAt(rim, size / 2, size / 2), 255);  // hub
  // Round a circle halfway out, the spokes alternate with clear gaps.
  int opaque = 0, clear = 0;
  for (int i = 0; i < 360; ++i) {
    const double a = i * 3.14159265 / 180;
    const int a8 = alphaAt(rim, size / 2 + int(0.5 * size / 2 * std::cos(a)), size / 2 + int(0.5 * size / 2 * std::sin(a)));
    opaque += a8 == 255 ? 1 : 0;
    clear += a8 == 0 ? 1 : 0;
  }
  EXPECT_GT(opaque, 20);
  EXPECT_GT(clear, 120);
}

TEST(CarArt, ShadowPictureIsADarkBlurredSilhouettePerBodyKindWithClearBorders) {
  data::TgaImage shadow;
  ASSERT_TRUE(decodeTgaMember("textures\\sh.tga", shadow));
  ASSERT_EQ(shadow.depth, 32);
  const int slot = shadow.width / 4;  // one column per body kind
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    const int cx = kind * slot + slot / 2, cy = shadow.height / 2;
    EXPECT_GT(alphaAt(shadow, cx, cy), 100);
    EXPECT_LT(shadow.pixels[(static_cast<size_t>(cy) * shadow.width + cx) * 4], 40);  // dark
    for (int y = 0; y < shadow.height; ++y) {
      EXPECT_EQ(alphaAt(shadow, kind * slot, y), 0);
      EXPECT_EQ(alphaAt(shadow, kind * slot + slot - 1, y), 0);
    }
    // Soft: between the solid middle and the clear edge the alpha passes
    // through intermediate values.
    std::set<int> levels;
    for (int x = kind * slot; x < kind * slot + slot; ++x) levels.insert(alphaAt(shadow, x, cy));
    EXPECT_GT(levels.size(), 10u);
  }
}

}  // namespace
