/*
 * Encodes small generated pictures with encodeJpeg and checks the output three ways.
 * headerSegments splits the header by marker, so each option can be seen in the frame and restart
 * segments. meanError decodes with decodeJpeg to measure how far pixels drift at low and high
 * quality. Bad inputs must fail with a reason, print nothing and leave the output as it was.
 */
#include "data/jpeg_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "data/image_jpeg.h"

namespace data {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The header segments of a JPEG file up to its first scan, by marker
// (0xC0 baseline frame, 0xC2 progressive frame, 0xDD restart interval...),
// each with its payload after the length.
std::map<int, Bytes> headerSegments(const Bytes& file) {
  std::map<int, Bytes> segments;
  std::size_t at = 2;  // after the start-of-image marker
  // Each segment is 0xFF, a marker byte and a big-endian length that counts its own two bytes but
  // not the marker's, so the next one starts 2 + length further on.
  while (at + 4 <= file.size() && file[at] == 0xFF) {
    const int marker = file[at + 1];
    const std::size_t length = static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
    if (at + 2 + length > file.size()) break;
    // The payload runs from at + 4 to at + 2 + length, which is length - 2 bytes; length bytes
    // 0x00 0x11 give 17 and a 15-byte payload. A marker seen twice keeps only its last payload.
    segments[marker] = Bytes(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at + 2 + length));
    // Entropy-coded data follows the scan header without segment lengths, so the walk ends here.
    if (marker == 0xDA) break;  // start of scan
    at += 2 + length;
  }
  return segments;
}

// Interleaved samples, top row first, that vary with column, row and component; for example x = 1,
// y = 0, c = 2 gives (37 + 142) % 256 = 179.
Bytes pattern(int width, int height, int components) {
  Bytes pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) pixels.push_back(static_cast<std::uint8_t>((x * 37 + y * 91 + c * 71) % 256));
  return pixels;
}

struct OptionCase {
  const char* label;
  int components;
  JpegOptions options;
  int frameMarker;           // 0xC0 baseline, 0xC2 progressive
  std::vector<int> sampling;  // each component's sampling byte (h << 4 | v)
  int restartInterval;        // -1: no restart segment
};

TEST(JpegWriter, EachOptionShowsInTheFile) {
  auto with = [](auto set) {
    JpegOptions options;
    set(options);
    return options;
  };
  const OptionCase cases[] = {
      {"libjpeg's defaults", 3, {}, 0xC0, {0x22, 0x11, 0x11}, -1},
      {"full chroma", 3, with([](JpegOptions& o) { o.fullChroma = true; }), 0xC0, {0x11, 0x11, 0x11}, -1},
      {"progressive", 3, with([](JpegOptions& o) { o.progressive = true; }), 0xC2, {0x22, 0x11, 0x11}, -1},
      {"restart markers", 3, with([](JpegOptions& o) { o.restartInterval = 3; }), 0xC0, {0x22, 0x11, 0x11}, 3},
      {"greyscale", 1, {}, 0xC0, {0x11}, -1},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes pixels = pattern(32, 16, c.components);
    Bytes file;
    std::string problem;
    ASSERT_TRUE(encodeJpeg(pixels, 32, 16, c.components, c.options, file, problem)) << problem;
    const std::map<int, Bytes> segments = headerSegments(file);
    ASSERT_EQ(segments.count(c.frameMarker), 1u);
    // The frame payload is 1 precision byte, 2 height, 2 width and 1 component count, then id,
    // sampling and table for each component. Three components give 6 + 9 = 15 bytes, with
    // component 2's sampling byte at 6 + 6 + 1 = 13.
    const Bytes& frame = segments.at(c.frameMarker);  // precision, height, width, components, then 3 bytes each
    ASSERT_EQ(frame.size(), 6 + 3 * c.sampling.size());
    EXPECT_EQ(frame[1] << 8 | frame[2], 16);
    EXPECT_EQ(frame[3] << 8 | frame[4], 32);
    for (std::size_t i = 0; i < c.sampling.size(); ++i) EXPECT_EQ(frame[6 + 3 * i + 1], c.sampling[i]) << i;
    if (c.restartInterval < 0) {
      EXPECT_EQ(segments.count(0xDD), 0u);
    } else {
      ASSERT_EQ(segments.count(0xDD), 1u);
      EXPECT_EQ(segments.at(0xDD)[0] << 8 | segments.at(0xDD)[1], c.restartInterval);
    }
    // A second encoding of the same input must match byte for byte, so the output depends only on
    // pixels and options.
    Bytes again;
    ASSERT_TRUE(encodeJpeg(pixels, 32, 16, c.components, c.options, again, problem));
    EXPECT_EQ(again, file) << "same pixels and options, same bytes";
  }
}

// The mean distance of the decoded pixels (bottom row first) from the
// pixels encoded (top row first).
double meanError(const Bytes& file, const Bytes& pixels, int width, int height) {
  Image image;
  // A failed decode or a wrong size returns 1e9, far above the 255 a real decode can reach.
  if (!decodeJpeg(file.data(), file.size(), image) || image.width != width || image.height != height) return 1e9;
  double sum = 0;
  const std::size_t row = static_cast<std::size_t>(image.rowBytes);
  // Decoded rows come bottom row first, so input row y is compared with decoded row height - 1 -
  // y. The same rowBytes strides both buffers, so decoded rows must hold exactly width times
  // components bytes.
  for (int y = 0; y < height; ++y)
    for (std::size_t i = 0; i < row; ++i)
      sum += std::abs(image.pixels[(height - 1 - y) * row + i] - pixels[y * row + i]);
  return sum / static_cast<double>(pixels.size());
}

TEST(JpegWriter, QualityDecidesHowCloseThePixelsComeBack) {
  const Bytes pixels = pattern(64, 32, 3);
  JpegOptions rough, fine;
  rough.quality = 10;
  fine.quality = 100;
  fine.fullChroma = true;
  Bytes roughFile, fineFile;
  std::string problem;
  ASSERT_TRUE(encodeJpeg(pixels, 64, 32, 3, rough, roughFile, problem)) << problem;
  ASSERT_TRUE(encodeJpeg(pixels, 64, 32, 3, fine, fineFile, problem)) << problem;
  const double roughError = meanError(roughFile, pixels, 64, 32);
  const double fineError = meanError(fineFile, pixels, 64, 32);
  // The fine file must come back within 3 levels per sample on average. The rough one must be at
  // least three times further off, and smaller.
  EXPECT_LT(fineError, 3.0);
  EXPECT_GT(roughError, 3 * fineError);
  EXPECT_LT(roughFile.size(), fineFile.size());
}

struct Refusal {
  const char* label;
  int width, height, components;
  std::size_t bytes;
  JpegOptions options;
  const char* reasonHas;
};

// Every refusal says why in our message; libjpeg prints nothing and does
// not end the process.
TEST(JpegWriter, RefusesWhatItCannotWriteAndSaysWhy) {
  auto quality = [](int q) {
    JpegOptions o;
    o.quality = q;
    return o;
  };
  JpegOptions restartTooFar;
  restartTooFar.restartInterval = 70000;
  // bytes is the buffer length given. 2 x 2 x 3 needs 12, so 11 is a byte short; 2 x 2 x 1 needs
  // 4, so 6 adds a row of 2.
  const Refusal cases[] = {
      {"no width", 0, 2, 3, 0, {}, "no pixels"},
      {"no height", 2, 0, 3, 0, {}, "no pixels"},
      {"RGBA", 2, 2, 4, 16, {}, "1 or 3 components"},
      {"grey and alpha", 2, 2, 2, 8, {}, "1 or 3 components"},
      {"a byte short", 2, 2, 3, 11, {}, "do not fill"},
      {"a row too many", 2, 2, 1, 6, {}, "do not fill"},
      {"quality 0", 2, 2, 3, 12, quality(0), "quality 0"},
      {"quality 101", 2, 2, 3, 12, quality(101), "quality 101"},
      {"restart interval past 16 bits", 2, 2, 3, 12, restartTooFar, "70000"},
      {"wider than libjpeg takes", 70000, 1, 1, 70000, {}, "65500"},  // libjpeg's own words
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes file = {1, 2, 3};
    std::string problem;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(encodeJpeg(Bytes(c.bytes, 128), c.width, c.height, c.components, c.options, file, problem));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(problem.find(c.reasonHas), std::string::npos) << problem;
    EXPECT_EQ(file, (Bytes{1, 2, 3})) << "the output is left as it was";
  }
}

}  // namespace
}  // namespace data
