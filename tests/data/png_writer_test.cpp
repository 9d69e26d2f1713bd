/*
 * Checks encodePng and both forms of writePng against libpng's simplified reader. Pixels must come
 * back with their size and channel count, top row first even when given bottom row first. Bad
 * layouts are refused with a reason and nothing on stderr. Writing to an open FILE gives the same
 * bytes as encoding in memory, and writing to a path leaves an existing file alone unless a whole
 * picture was written.
 */
#include "data/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace data {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What libpng reads back from a PNG in memory, in the PNG's own channels,
// top row first; `channels` is 0 when libpng cannot read it.
struct ReadBack {
  int width = 0, height = 0, channels = 0;
  Bytes pixels;
};

ReadBack readBack(const Bytes& png) {
  ReadBack result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The header read fills format, width and height; any read failure returns channels 0, which no
  // case expects.
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return result;
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // The format is set before PNG_IMAGE_SIZE, which depends on it; a 3 x 2 picture read as RGB
  // gives 18 bytes.
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks libpng for packed rows, top row first, which is the order topDown
  // lists.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.channels = alpha ? 4 : 3;
  result.pixels = std::move(pixels);
  return result;
}

Bytes fileBytes(const std::string& path) {
  const std::string text = testsupport::fileText(path);
  return Bytes(text.begin(), text.end());
}

// The layout's fourth field marks pixels given bottom row first; topDown is what a reader must
// then see.
struct RoundTrip {
  const char* label;
  PngLayout layout;
  Bytes pixels;
  Bytes topDown;  // what a reader must see
};

TEST(PngWriter, LibpngReadsBackEveryPixelInTheRightRowOrder) {
  const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255,  // top row: red, green, blue
                     10, 20, 30, 40, 50, 60, 70, 80, 90};
  const Bytes rgbFlipped = {10, 20, 30, 40, 50, 60, 70, 80, 90, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  // The alphas are 0, 64, 255 and 128, and the clear pixel must keep its colour bytes too.
  const Bytes rgba = {255, 255, 255, 0, 1, 2, 3, 64,  // a clear pixel, a faint one
                      200, 100, 50, 255, 9, 8, 7, 128};
  const RoundTrip cases[] = {
      {"RGB, top row first", {3, 2, 3, false}, rgb, rgb},
      {"RGB, bottom row first as GL reads it", {3, 2, 3, true}, rgb, rgbFlipped},
      {"RGBA keeps its alpha", {2, 2, 4, false}, rgba, rgba},
      {"one pixel", {1, 1, 3, false}, {7, 7, 7}, {7, 7, 7}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes png;
    std::string problem;
    ASSERT_TRUE(encodePng(c.pixels, c.layout, png, problem)) << problem;
    const ReadBack back = readBack(png);
    EXPECT_EQ(back.width, c.layout.width);
    EXPECT_EQ(back.height, c.layout.height);
    EXPECT_EQ(back.channels, c.layout.channels);
    EXPECT_EQ(back.pixels, c.topDown);
  }
}

struct Refusal {
  const char* label;
  PngLayout layout;
  std::size_t bytes;
  const char* reasonHas;
};

// Every refusal says why in our message; libpng prints nothing itself.
TEST(PngWriter, RefusesWhatItCannotWriteAndSaysWhy) {
  // A 2 x 2 x 3 layout needs 12 bytes, so 11 is one short and 18 one row over. The 2000000-wide
  // case gets exactly 6000000 bytes, so its reason comes from libpng.
  const Refusal cases[] = {
      {"no width", {0, 4, 3, false}, 0, "no pixels"},
      {"negative height", {4, -1, 3, false}, 0, "no pixels"},
      {"grey and alpha", {2, 2, 2, false}, 8, "3 or 4 channels"},
      {"a byte short", {2, 2, 3, false}, 11, "do not fill"},
      {"a row too many", {2, 2, 3, false}, 18, "do not fill"},
      {"wider than libpng takes", {2000000, 1, 3, false}, 6000000, "IHDR"},  // libpng's own words
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes png;
    std::string problem;
    // Captured to require that nothing, libpng included, writes to stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(encodePng(Bytes(c.bytes, 0), c.layout, png, problem));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(problem.find(c.reasonHas), std::string::npos) << problem;
  }
}

TEST(PngWriter, AnOpenFileGetsTheEncodedBytesAndAFileThatRefusesThemSaysWhy) {
  const std::string folder = testsupport::makeTempFolder("png-writer");
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/open.png";
  const Bytes pixels = {1, 2, 3, 4, 5, 6};
  const PngLayout layout{2, 1, 3, false};
  Bytes encoded;
  std::string problem;
  ASSERT_TRUE(encodePng(pixels, layout, encoded, problem)) << problem;

  // Writing into a freshly opened file must produce exactly the bytes encodePng returned.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(writePng(file, pixels, layout, problem)) << problem;
  std::fclose(file);
  EXPECT_EQ(fileBytes(path), encoded);

  // A file opened only for reading makes the write fail, and writePng must say why.
  std::FILE* readOnly = std::fopen(path.c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  problem.clear();
  EXPECT_FALSE(writePng(readOnly, pixels, layout, problem));
  std::fclose(readOnly);
  EXPECT_FALSE(problem.empty());
  std::filesystem::remove_all(folder);
}

TEST(PngWriter, AFileIsReplacedOnlyByAWholePicture) {
  namespace fs = std::filesystem;
  const std::string folder = testsupport::makeTempFolder("png-writer");
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/picture.png";
  const Bytes pixels = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
  std::string problem;

  ASSERT_TRUE(writePng(path, pixels, PngLayout{2, 2, 3, false}, problem)) << problem;
  const Bytes first = fileBytes(path);
  EXPECT_EQ(readBack(first).pixels, pixels);

  // Twelve bytes do not fill 3 x 2 x 3 = 18, so the write fails and the existing file must keep
  // its bytes.
  EXPECT_FALSE(writePng(path, pixels, PngLayout{3, 2, 3, false}, problem)) << "the pixels do not fill 3 x 2";
  EXPECT_EQ(fileBytes(path), first) << "the picture already there is kept";

  problem.clear();
  // A path in a missing folder fails, and the folder must not be created.
  EXPECT_FALSE(writePng(folder + "/missing/picture.png", pixels, PngLayout{2, 2, 3, false}, problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_FALSE(fs::exists(folder + "/missing"));

  const Bytes other = {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255};
  ASSERT_TRUE(writePng(path, other, PngLayout{2, 2, 3, false}, problem)) << problem;
  EXPECT_EQ(readBack(fileBytes(path)).pixels, other);
  // Only picture.png may remain, so the successful replacement left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace data
