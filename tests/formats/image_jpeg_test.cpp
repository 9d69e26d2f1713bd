/*
 * Checks decodeJpeg on files made by the program's own encoder through the fixtures. A decoded
 * picture comes out bottom row first, with rowBytes equal to width times components. A file cut
 * short still gives a picture of full size, while a fatal error returns false and leaves the Image
 * as it was. Sizes are checked against kMaxPictureSide, and against an optional fourth argument
 * that the 3 × 2 case shows to be a limit on width × height.
 */
#include "data/image_jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/content_fixtures.h"

namespace data {
namespace {

using fixtures::Bytes;

// Rows top first: red, then blue, three pixels each.
Bytes redOverBlue() { return {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255}; }

// Allows up to 12 levels per channel, because JPEG coding is lossy even at quality 100.
void expectNear(const std::uint8_t* pixel, int r, int g, int b) {
  EXPECT_NEAR(pixel[0], r, 12);
  EXPECT_NEAR(pixel[1], g, 12);
  EXPECT_NEAR(pixel[2], b, 12);
}

TEST(Jpeg, ColourPictureIsTurnedBottomRowFirst) {
  // The same pixels are decoded once from a baseline file and once from a progressive file, so
  // both scan types are covered.
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const Bytes file = fixtures::jpeg(3, 2, 3, redOverBlue(), progressive);
    Image image;
    ASSERT_TRUE(decodeJpeg(file.data(), file.size(), image));
    // 3 pixels × 3 components = 9 bytes per row, with no padding.
    EXPECT_EQ(image.rowBytes, 9);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.components(), 3);
    ASSERT_EQ(image.pixels.size(), 18u);
    for (int x = 0; x < 3; ++x) {
      expectNear(&image.pixels[3 * x], 0, 0, 255);       // row 0: the bottom (blue) scanline
      expectNear(&image.pixels[9 + 3 * x], 255, 0, 0);   // row 1: the top (red) scanline
    }
  }
}

TEST(Jpeg, GreyscalePictureHasOneComponent) {
  // A 4×2 grey picture whose top row is 0 and bottom row is 200. After the flip, pixel 0 starts
  // the bottom row (200) and pixel 4 starts the top row (0).
  const Bytes file = fixtures::jpeg(4, 2, 1, {0, 0, 0, 0, 200, 200, 200, 200});
  Image image;
  ASSERT_TRUE(decodeJpeg(file.data(), file.size(), image));
  EXPECT_EQ(image.rowBytes, 4);
  EXPECT_EQ(image.components(), 1);
  EXPECT_NEAR(image.pixels[0], 200, 8);
  EXPECT_NEAR(image.pixels[4], 0, 8);
}

TEST(Jpeg, DataEndingEarlyIsDecodedAsFarAsItGoes) {
  Bytes pixels;
  // Red is i mod 256, because the uint8_t cast wraps; green is the row and blue is 90. This gives
  // a picture that changes across the whole file rather than a single colour.
  for (int i = 0; i < 64 * 64; ++i) pixels.insert(pixels.end(), {std::uint8_t(i), std::uint8_t(i / 64), 90});
  const Bytes whole = fixtures::jpeg(64, 64, 3, pixels);
  // Copy the front half into a buffer of its own so a read past it is caught
  // by the sanitisers rather than landing in the rest of the file.
  const std::size_t half = whole.size() / 2;
  std::uint8_t* cut = static_cast<std::uint8_t*>(std::malloc(half));
  std::copy(whole.begin(), whole.begin() + half, cut);
  Image image;
  // The cut decode is expected to succeed and still fill a 64×64×3 buffer.
  EXPECT_TRUE(decodeJpeg(cut, half, image));
  std::free(cut);
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 64);
  EXPECT_EQ(image.pixels.size(), 64u * 64u * 3u);
}

TEST(Jpeg, FatalErrorsFailAndLeaveTheImageAsItWas) {
  const Bytes good = fixtures::solidJpeg(8, 8, 10, 20, 30);
  const Bytes notJpeg = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  // The first 20 bytes start a valid file but end before any picture data.
  const Bytes headerOnly(good.begin(), good.begin() + 20);
  const Bytes empty;
  // Width 77 and pixels {1, 2, 3} act as sentinels: each failing decode must leave both unchanged.
  for (const Bytes* file : {&notJpeg, &headerOnly, &empty}) {
    Image image;
    image.width = 77;
    image.pixels = {1, 2, 3};
    EXPECT_FALSE(decodeJpeg(file->data(), file->size(), image));
    EXPECT_EQ(image.width, 77);
    EXPECT_EQ(image.pixels, (Bytes{1, 2, 3}));
  }
}

TEST(Jpeg, AfterAFatalErrorTheNextDecodeWorks) {
  // Start-of-image, then a frame marker whose segment length is 2, too short to hold a frame
  // header.
  const Bytes bad = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02};
  Image image;
  EXPECT_FALSE(decodeJpeg(bad.data(), bad.size(), image));
  const Bytes good = fixtures::solidJpeg(8, 8, 10, 200, 30);
  // The same Image is reused straight after the failure, so nothing left over from the failed call
  // may disturb this decode.
  ASSERT_TRUE(decodeJpeg(good.data(), good.size(), image));
  expectNear(&image.pixels[0], 10, 200, 30);
}

TEST(Jpeg, DamagedRestartMarkerEndsTheDecode) {
  Bytes pixels(32 * 32 * 3, 128);
  // A restart interval of 1 puts a restart marker after every MCU, numbered RST0 to RST7 in turn.
  Bytes file = fixtures::jpeg(32, 32, 3, pixels, false, 1);
  // Renumber the second restart marker (RST1 → RST5).
  int seen = 0;
  for (std::size_t i = 0; i + 1 < file.size(); ++i) {
    // seen is only incremented once a restart marker has matched. The second marker found must be
    // RST1, because the numbering starts at RST0.
    if (file[i] == 0xFF && file[i + 1] >= 0xD0 && file[i + 1] <= 0xD7 && ++seen == 2) {
      ASSERT_EQ(file[i + 1], 0xD1);
      file[i + 1] = 0xD5;
      break;
    }
  }
  // If fewer than two markers were found, nothing was damaged, so the test stops here.
  ASSERT_EQ(seen, 2);
  Image image;
  EXPECT_FALSE(decodeJpeg(file.data(), file.size(), image));
  EXPECT_TRUE(image.pixels.empty());
}

TEST(Jpeg, PictureLargerThanTheLimitIsRefused) {
  const Bytes file = fixtures::solidJpeg(3, 2, 1, 2, 3);
  Image image;
  // 3 × 2 = 6 pixels: refused with a limit of 5, accepted with a limit of 6.
  EXPECT_FALSE(decodeJpeg(file.data(), file.size(), image, 5));
  EXPECT_TRUE(decodeJpeg(file.data(), file.size(), image, 6));
}

}  // namespace
}  // namespace data

namespace data {
namespace {

// A header that claims a huge picture is refused before anything is
// allocated for it; pictures up to the cap still decode.
TEST(Jpeg, PictureSizeIsCappedBeforeAllocating) {
  const int side = static_cast<int>(kMaxPictureSide);
  Image image;
  const fixtures::Bytes widest = fixtures::solidJpeg(side, 1, 9, 9, 9);
  EXPECT_TRUE(decodeJpeg(widest.data(), widest.size(), image));
  EXPECT_EQ(image.width, side);
  // One pixel past the cap in either direction is refused, and the Image is left empty.
  for (const auto& [width, height] : {std::pair<int, int>{side + 1, 1}, {1, side + 1}}) {
    const fixtures::Bytes file = fixtures::solidJpeg(width, height, 9, 9, 9);
    Image refused;
    EXPECT_FALSE(decodeJpeg(file.data(), file.size(), refused)) << width << "x" << height;
    EXPECT_TRUE(refused.pixels.empty());
  }
  // A damaged frame header asking for 65535 × 65535 pixels.
  fixtures::Bytes damaged = fixtures::solidJpeg(8, 8, 9, 9, 9);
  // A SOF0 or SOF2 segment has the marker, two length bytes and one precision byte, then height
  // and width as big-endian words at i+5 to i+8. Writing FF into all four gives 65535 × 65535. The
  // loop bound keeps i+8 inside the file.
  for (std::size_t i = 0; i + 8 < damaged.size(); ++i) {
    if (damaged[i] == 0xFF && (damaged[i + 1] == 0xC0 || damaged[i + 1] == 0xC2)) {
      for (std::size_t k = i + 5; k < i + 9; ++k) damaged[k] = 0xFF;
      break;
    }
  }
  Image none;
  EXPECT_FALSE(decodeJpeg(damaged.data(), damaged.size(), none));
  EXPECT_TRUE(none.pixels.empty());
}

}  // namespace
}  // namespace data
