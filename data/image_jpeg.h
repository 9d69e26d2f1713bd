// The JPEG loader: decodes an archive member with libjpeg (the IJG 6b
// interface) into rows of R, G, B bytes (one grey byte per pixel for
// greyscale files), bottom row first as OpenGL expects. No OpenGL here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace data {

struct Image {
  std::int32_t rowBytes = 0;          // width × components
  std::int32_t width = 0;             // pixels per row
  std::int32_t height = 0;            // rows
  std::vector<std::uint8_t> pixels;   // rowBytes × height; row 0 is the picture's bottom row

  // Bytes per pixel: 3 for colour, 1 for greyscale (0 while empty).
  int components() const { return width > 0 ? rowBytes / width : 0; }
};

constexpr std::uint64_t kAnyPixelCount = std::numeric_limits<std::uint64_t>::max();

// No picture is decoded wider or taller than this: a damaged header cannot
// make the loader allocate more than 8192 × 8192 pixels.
constexpr std::uint32_t kMaxPictureSide = 8192;

// What went wrong in a decode, in a few words for a person who edits the
// content: empty when nothing did.
struct JpegTrouble {
  std::string text;       // libjpeg's message, or why the picture was refused
  bool endedEarly = false;  // the data ended before the picture did
};

// Decodes a whole JPEG file held in memory. False when libjpeg meets a fatal
// error, when the picture is wider or taller than kMaxPictureSide or has more
// than maxPixels pixels (both checked before anything is allocated), or when its pixels
// would not fit the record's 32-bit sizes; `image` is then left as it was.
// Data that ends early is decoded as far as it goes, never read past.
// `trouble`, when given, says what went wrong.
bool decodeJpeg(const std::uint8_t* bytes, std::size_t size, Image& image,
                std::uint64_t maxPixels = kAnyPixelCount, JpegTrouble* trouble = nullptr);

// Reads "name" (a full member name such as "textures\sky.jpg") from the
// archive and decodes it. A missing member shows "ARCH:Can't load JPG file:
// NAME" (caption "Error") through the load-problems record and gives false.
// A member that cannot be decoded, or is of CMYK colours, gives false and
// is noted in that record without a message box; one whose data ends early
// is decoded as far as it goes and noted too. `image` is left as it was on
// failure.
bool loadJpeg(const std::string& name, Image& image);

}  // namespace data
