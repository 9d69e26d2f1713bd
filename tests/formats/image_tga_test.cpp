/*
 * Checks decodeTga on files built with fixtures::tga: uncompressed and run-length packets, 16-,
 * 24- and 32-bit colour, greyscale, and 8-bit indices into a 24-bit colour map. The expected
 * pixels show that uncompressed 32-bit data is reordered to RGBA, while other true-colour data
 * keeps its stored order, which tgaPixelLayout reports. Each rejected file returns a specific
 * TgaResult and leaves pixels empty. Sides up to 8192 are accepted; zero or larger sides are
 * refused from the header alone.
 */
#include "data/image_tga.h"

#include <gtest/gtest.h>

#include "formats/content_fixtures.h"

namespace data {
namespace {

using fixtures::Bytes;
using fixtures::TgaHeader;

// Passes the whole built file, header included, to decodeTga.
TgaResult decode(const Bytes& file, TgaImage& image) { return decodeTga(file.data(), file.size(), image); }

TEST(Tga, Uncompressed32BitPixelsBecomeRgba) {
  TgaHeader h;
  h.width = 2, h.height = 2, h.depth = 32;
  const Bytes file = fixtures::tga(h, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  TgaImage image;
  ASSERT_EQ(decode(file, image), TgaResult::Ok);
  // Bytes 1 and 3 of every pixel are swapped (1, 2, 3, 4 becomes 3, 2, 1, 4), turning the stored
  // BGRA into RGBA.
  EXPECT_EQ(image.pixels, (Bytes{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}));
  EXPECT_EQ(image.depth, 32);
  EXPECT_EQ(tgaPixelLayout(image), TgaPixelLayout::Rgba);
}

TEST(Tga, Uncompressed24BitPixelsStayAsStoredAfterTheIdField) {
  TgaHeader h;
  h.idLength = 3, h.width = 2, h.height = 1, h.depth = 24;
  // An idLength of 3 means 'a', 'b' and 'c' are skipped before the pixels start.
  const Bytes file = fixtures::tga(h, {'a', 'b', 'c', 10, 20, 30, 40, 50, 60});
  TgaImage image;
  ASSERT_EQ(decode(file, image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(tgaPixelLayout(image), TgaPixelLayout::Bgr);
}

TEST(Tga, RunPacketRepeatsOnePixel) {
  TgaHeader h;
  h.imageType = 10, h.width = 4, h.height = 1, h.depth = 24;
  TgaImage image;
  // 0x83 has the top bit set, so it is a run; its low seven bits, 3, give 3 + 1 = 4 copies of the
  // pixel that follows.
  ASSERT_EQ(decode(fixtures::tga(h, {0x83, 7, 8, 9}), image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9}));
}

TEST(Tga, RunLength32BitPixelsStayBgraAndMixRawAndRunPackets) {
  TgaHeader h;
  h.imageType = 10, h.width = 3, h.height = 1, h.depth = 32;
  // A raw packet of one pixel, then a run of two.
  TgaImage image;
  // 0x00 is a raw packet of 0 + 1 = 1 pixel; 0x81 is a run of 2.
  ASSERT_EQ(decode(fixtures::tga(h, {0x00, 1, 2, 3, 4, 0x81, 5, 6, 7, 8}), image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8}));
  EXPECT_EQ(tgaPixelLayout(image), TgaPixelLayout::Bgra);
}

TEST(Tga, SixteenBitPixelsExpandToBlueGreenRed) {
  TgaHeader h;
  h.width = 3, h.height = 1, h.depth = 16;
  TgaImage image;
  // Each 16-bit pixel is a little-endian word with five bits per channel, expanded by a shift of
  // 3. 0x7FFF has all channels at 31 (31 × 8 = 248). 0x001F is blue only, giving 248, 0, 0 in BGR.
  // 0x7C00 is red only, giving 0, 0, 248. The image then reports a depth of 24.
  ASSERT_EQ(decode(fixtures::tga(h, {0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x7C}), image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{248, 248, 248, 248, 0, 0, 0, 0, 248}));
  EXPECT_EQ(image.depth, 24);

  h.imageType = 10;  // the same expansion inside a run
  // 0x82 is a run of 3 of the word 0x03E0, which is green only: 0, 248, 0.
  ASSERT_EQ(decode(fixtures::tga(h, {0x82, 0xE0, 0x03}), image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{0, 248, 0, 0, 248, 0, 0, 248, 0}));
  EXPECT_EQ(image.depth, 24);
}

TEST(Tga, ColourMappedPixelsTakeTheirMapEntries) {
  TgaHeader h;
  // Two map entries of three bytes each; each 8-bit pixel is an index into the map.
  h.colorMapType = 1, h.colorMapLength = 2, h.colorMapEntryBits = 24;
  h.width = 3, h.height = 1, h.depth = 8;
  const Bytes map = {10, 11, 12, 20, 21, 22};
  for (unsigned type : {1u, 9u}) {
    h.imageType = type;
    Bytes body = map;
    // Type 1 stores the indices raw. For type 9, 0x00 is a raw packet holding index 1, then 0x81
    // is a run of index 0 twice.
    const Bytes indices = type == 1 ? Bytes{1, 0, 1} : Bytes{0x00, 1, 0x81, 0};
    body.insert(body.end(), indices.begin(), indices.end());
    TgaImage image;
    ASSERT_EQ(decode(fixtures::tga(h, body), image), TgaResult::Ok) << "type " << type;
    const Bytes expected = type == 1 ? Bytes{20, 21, 22, 10, 11, 12, 20, 21, 22}
                                     : Bytes{20, 21, 22, 10, 11, 12, 10, 11, 12};
    EXPECT_EQ(image.pixels, expected) << "type " << type;
    EXPECT_EQ(image.depth, 24);
    // The map is applied while decoding and is not kept in the image.
    EXPECT_TRUE(image.colorMap.empty());
  }
}

TEST(Tga, GreyscalePixelsAreOneByteEach) {
  TgaHeader h;
  h.imageType = 3, h.width = 2, h.height = 2, h.depth = 8;
  TgaImage image;
  ASSERT_EQ(decode(fixtures::tga(h, {1, 2, 3, 4}), image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(tgaPixelLayout(image), TgaPixelLayout::Grey);

  h.imageType = 11;
  // 0x81 is a run of two 9s; 0x01 is a raw packet of two bytes, 5 and 6.
  ASSERT_EQ(decode(fixtures::tga(h, {0x81, 9, 0x01, 5, 6}), image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{9, 9, 5, 6}));
}

TEST(Tga, RunPacketPastTheLastPixelIsCutThere) {
  TgaHeader h;
  h.imageType = 10, h.width = 2, h.height = 1, h.depth = 24;
  TgaImage image;
  // A run of 128 and a raw packet of 5 for an image of two pixels.
  ASSERT_EQ(decode(fixtures::tga(h, {0xFF, 1, 2, 3}), image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{1, 2, 3, 1, 2, 3}));
  // Only two pixels' bytes follow the packet, yet the result is Ok, so decoding stops at the
  // picture's pixel count without reading the rest of the packet.
  ASSERT_EQ(decode(fixtures::tga(h, {0x04, 1, 2, 3, 4, 5, 6}), image), TgaResult::Ok);
  EXPECT_EQ(image.pixels, (Bytes{1, 2, 3, 4, 5, 6}));
}

// One rejected file: a label for failure messages, its header and body, and the result it must
// give.
struct RejectCase {
  const char* what;
  TgaHeader header;
  Bytes body;
  TgaResult expected;
};

TgaHeader header(unsigned type, unsigned depth, unsigned width = 2, unsigned height = 1) {
  TgaHeader h;
  h.imageType = type, h.depth = depth, h.width = width, h.height = height;
  return h;
}

// Builds a 2×1 picture of 8-bit indices with a colour map. Passing mapType 0 builds the case where
// the map flag is off while a map length is still given.
TgaHeader colourMapped(unsigned type, unsigned entries, unsigned entryBits, unsigned mapType = 1) {
  TgaHeader h = header(type, 8);
  h.colorMapType = mapType, h.colorMapLength = entries, h.colorMapEntryBits = entryBits;
  return h;
}

TEST(Tga, RejectsWhatItCannotReadWithoutOverrunning) {
  // The header asks for 200 id bytes while the body holds 3.
  TgaHeader longId = header(2, 24);
  longId.idLength = 200;
  TgaHeader mapped24 = colourMapped(1, 1, 24);
  // A colour-mapped type with 24-bit pixels instead of 8-bit indices.
  mapped24.depth = 24;
  // Two cases are easy to misread. "No packet after a short run" runs 128 + 1 = 129 pixels of the
  // 200 and then reaches the end of the file. "Largest size, tiny file" uses 8192 × 8192, which
  // passes the size cap, so the decode gets as far as the packets and fails as Damaged rather than
  // TooLarge.
  const RejectCase cases[] = {
      {"no image type 0", header(0, 24), {1, 2, 3, 4, 5, 6}, TgaResult::UnsupportedType},
      {"type 4", header(4, 24), {1, 2, 3, 4, 5, 6}, TgaResult::UnsupportedType},
      {"colour map flag off", colourMapped(1, 1, 24, 0), {1, 2, 3, 0, 0}, TgaResult::UnsupportedType},
      {"16-bit colour map", colourMapped(1, 1, 16), {1, 2, 0, 0}, TgaResult::UnsupportedType},
      {"depth 15", header(2, 15), {1, 2, 3, 4}, TgaResult::UnsupportedDepth},
      {"depth 0", header(10, 0), {}, TgaResult::UnsupportedDepth},
      {"32-bit greyscale", header(3, 32), Bytes(8, 1), TgaResult::UnsupportedLayout},
      {"8-bit true colour", header(2, 8), {1, 2}, TgaResult::UnsupportedLayout},
      {"24-bit colour-mapped", mapped24, {1, 2, 3, 0, 0, 0, 0, 0, 0}, TgaResult::UnsupportedLayout},
      {"id field past the end", longId, {1, 2, 3}, TgaResult::Damaged},
      {"pixels cut short", header(2, 32), Bytes(7, 1), TgaResult::Damaged},
      {"run data cut short", header(10, 24), {0x00, 1, 2, 3, 4}, TgaResult::Damaged},
      {"no packet after a short run", header(10, 24, 200, 1), {0xFF, 1, 2, 3, 0x80, 1, 2, 3}, TgaResult::Damaged},
      {"colour map cut short", colourMapped(1, 4, 24), {1, 2, 3, 4, 5, 6}, TgaResult::Damaged},
      {"index outside the map", colourMapped(1, 1, 24), {1, 2, 3, 0, 1}, TgaResult::Damaged},
      {"run index outside the map", colourMapped(9, 1, 24), {1, 2, 3, 0x81, 2}, TgaResult::Damaged},
      {"largest size, tiny file", header(10, 32, 8192, 8192), {0xFF, 1, 2, 3, 4}, TgaResult::Damaged},
  };
  // Each image starts with pixels {42}, so the empty check shows that the rejection cleared the
  // buffer.
  for (const RejectCase& c : cases) {
    TgaImage image;
    image.pixels = {42};
    EXPECT_EQ(decode(fixtures::tga(c.header, c.body), image), c.expected) << c.what;
    EXPECT_TRUE(image.pixels.empty()) << c.what;
  }
}

TEST(Tga, RejectsAHeaderCutShort) {
  const Bytes file = fixtures::tga(header(2, 24), {});
  // Every length from 0 to 17 bytes leaves the 18-byte header incomplete.
  for (std::size_t size = 0; size < 18; ++size) {
    TgaImage image;
    EXPECT_EQ(decodeTga(file.data(), size, image), TgaResult::Damaged) << size << " bytes";
  }
}

// A picture with no pixels, or more than any texture takes, is refused by
// its header before anything is allocated.
TEST(Tga, PicturesOfNoPixelsOrAbsurdSizeAreRefused) {
  struct Case {
    unsigned width, height;
    std::size_t body;
    TgaResult result;
    const char* text;
  };
  // 8192 is the largest side accepted and 8193 is refused. The 65535 × 65535 case carries only
  // 4096 body bytes, so it must be refused from the header alone.
  const Case cases[] = {
      {0, 5, 0, TgaResult::NoPixels, "0 x 5 pixels"},
      {0, 0, 0, TgaResult::NoPixels, "0 x 0 pixels"},
      {8193, 1, 8193 * 3, TgaResult::TooLarge, "8193 x 1 pixels, too large"},
      {65535, 65535, 4096, TgaResult::TooLarge, "65535 x 65535 pixels, too large"},
      {8192, 1, 8192 * 3, TgaResult::Ok, "Ok"},
  };
  for (const Case& c : cases) {
    TgaImage image;
    const TgaResult result = decode(fixtures::tga(header(2, 24, c.width, c.height), Bytes(c.body, 9)), image);
    EXPECT_EQ(result, c.result) << c.width << " x " << c.height;
    // The expected texts show that a refusal describes the header's dimensions, while success
    // reads just "Ok".
    EXPECT_EQ(tgaResultText(result, image), c.text);
    // On Ok, pixels holds exactly width × height × 3 bytes; otherwise it holds nothing.
    EXPECT_EQ(image.pixels.size(), result == TgaResult::Ok ? c.body : 0u);
  }
}

}  // namespace
}  // namespace data
