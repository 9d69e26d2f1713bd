// The TGA (Truevision Targa) reader: colour-mapped, true-colour and greyscale
// images, plain or run-length encoded, of 8, 16, 24 and 32 bits per pixel.
// Rows stay in file order (bottom row first, as OpenGL expects). 16-bit and
// colour-mapped images are expanded to 24 bits. No OpenGL here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/image_jpeg.h"  // kMaxPictureSide

namespace data {

struct TgaImage {
  std::uint8_t idLength = 0;
  std::uint8_t colorMapType = 0;       // 1 when a colour map is present
  std::uint8_t imageType = 0;
  std::uint16_t colorMapFirst = 0;     // read, not used
  std::uint16_t colorMapLength = 0;    // entries
  std::uint8_t colorMapEntryBits = 0;
  std::uint16_t origin = 0;            // x origin, then overwritten by the y origin
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t depth = 0;              // bits per pixel; 24 after an expansion
  std::uint8_t descriptor = 0;         // not used
  std::vector<std::uint8_t> colorMap;  // colorMapLength × 3 bytes while decoding
  std::vector<std::uint8_t> pixels;    // width × height × (depth / 8) bytes
};

enum class TgaResult {
  Ok,
  UnsupportedType,    // image type, or a colour map that is not 24-bit
  UnsupportedDepth,   // bits per pixel other than 8, 16, 24, 32
  UnsupportedLayout,  // a known type and depth that do not go together
  Damaged,            // shorter than its header says, or a colour index out of range
  NoPixels,           // a width or height of 0
  TooLarge,           // wider or taller than kMaxPictureSide
};

// Why a TGA could not be decoded, in a few words ("Ok" for Ok).
std::string tgaResultText(TgaResult result, const TgaImage& image);

// Decodes a whole TGA file held in memory. Only Ok leaves pixels in `image`;
// the header fields are filled as far as they were read.
TgaResult decodeTga(const std::uint8_t* bytes, std::size_t size, TgaImage& image);

// How the decoded pixels are laid out in memory.
enum class TgaPixelLayout { Rgba, Bgra, Bgr, Grey };

// Uncompressed 32-bit images are turned into R, G, B, A; run-length 32-bit
// images stay B, G, R, A; every 24-bit result is B, G, R as stored.
TgaPixelLayout tgaPixelLayout(const TgaImage& image);

// Reads "name" (a full member name) from the archive and decodes it. False
// when the member is missing or cannot be decoded; one that cannot be
// decoded is noted in the load-problems record, and an unsupported depth
// also shows the message box "Unsupported image depth." (caption "TGA")
// through it.
bool loadTga(const std::string& name, TgaImage& image);

}  // namespace data
