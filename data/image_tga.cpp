// TGA decoding; see image_tga.h. Every count in the header is checked against
// the bytes present before anything is allocated, and run-length packets are
// cut at the last pixel, so a damaged file is rejected rather than read or
// written past its data.
#include "data/image_tga.h"

#include <algorithm>

#include "data/byte_reader.h"
#include "data/data_file.h"
#include "data/load_problems.h"

namespace data {
namespace {

enum ImageType : std::uint8_t {
  kColorMapped = 1,
  kTrueColor = 2,
  kGreyscale = 3,
  kColorMappedRle = 9,
  kTrueColorRle = 10,
  kGreyscaleRle = 11,
};

bool isRunLength(std::uint8_t type) { return type >= kColorMappedRle; }

// Bytes one pixel takes in the file for a given depth.
std::size_t filePixelBytes(std::uint8_t depth) { return depth == 16 ? 2 : depth / 8; }

// Bytes one pixel takes once decoded: 16-bit pixels grow to three bytes.
std::size_t outputPixelBytes(std::uint8_t depth) { return depth == 16 ? 3 : depth / 8; }

// Writes one file pixel as decoded: 16-bit values expand to blue, green, red
// (5 bits each, scaled by 8); other depths are copied as stored.
void writePixel(const std::uint8_t* source, std::uint8_t depth, std::uint8_t* target) {
  if (depth == 16) {
    const unsigned v = source[0] | (source[1] << 8);
    target[0] = static_cast<std::uint8_t>((v & 31) * 8);
    target[1] = static_cast<std::uint8_t>(((v >> 5) & 31) * 8);
    target[2] = static_cast<std::uint8_t>(((v >> 10) & 31) * 8);
    return;
  }
  std::copy(source, source + depth / 8, target);
}

// The fewest bytes that can describe pixelCount pixels: full 128-pixel run
// packets of one pixel value each.
std::uint64_t minimumRunLengthBytes(std::uint64_t pixelCount, std::size_t pixelBytes) {
  return (pixelCount + 127) / 128 * (1 + pixelBytes);
}

// Decodes run-length packets until pixelCount pixels are written. A packet
// that runs past the last pixel is cut there; running out of data first is
// a damaged file.
bool decodeRunLength(ByteReader& in, std::uint8_t depth, std::uint8_t* out, std::uint64_t pixelCount) {
  const std::size_t inBytes = filePixelBytes(depth);
  const std::size_t outBytes = outputPixelBytes(depth);
  std::uint64_t written = 0;
  while (written < pixelCount) {
    std::uint8_t packet = 0;
    if (!in.u8(packet)) return false;
    const std::uint64_t count = std::min<std::uint64_t>((packet & 0x7F) + 1, pixelCount - written);
    const std::uint8_t* source = nullptr;
    if (packet & 0x80) {
      if (!in.take(inBytes, source)) return false;
      for (std::uint64_t i = 0; i < count; ++i) writePixel(source, depth, out + (written + i) * outBytes);
    } else {
      for (std::uint64_t i = 0; i < count; ++i) {
        if (!in.take(inBytes, source)) return false;
        writePixel(source, depth, out + (written + i) * outBytes);
      }
    }
    written += count;
  }
  return true;
}

// Reads pixelCount pixels stored one after another (no packets).
bool decodePlain(ByteReader& in, std::uint8_t depth, std::uint8_t* out, std::uint64_t pixelCount) {
  const std::size_t inBytes = filePixelBytes(depth);
  const std::size_t outBytes = outputPixelBytes(depth);
  const std::uint8_t* source = nullptr;
  if (!in.take(pixelCount * inBytes, source)) return false;
  for (std::uint64_t i = 0; i < pixelCount; ++i) writePixel(source + i * inBytes, depth, out + i * outBytes);
  return true;
}

// True when the file holds at least the bytes its pixels need, so that the
// pixel array can be allocated without trusting the header's size alone.
bool pixelDataFits(const ByteReader& in, std::uint8_t type, std::uint8_t depth, std::uint64_t pixelCount) {
  const std::size_t bytes = filePixelBytes(depth);
  return isRunLength(type) ? in.has(minimumRunLengthBytes(pixelCount, bytes)) : in.has(pixelCount * bytes);
}

bool readHeader(ByteReader& in, TgaImage& image) {
  return in.u8(image.idLength) && in.u8(image.colorMapType) && in.u8(image.imageType) &&
         in.u16(image.colorMapFirst) && in.u16(image.colorMapLength) && in.u8(image.colorMapEntryBits) &&
         in.u16(image.origin) && in.u16(image.origin) && in.u16(image.width) && in.u16(image.height) &&
         in.u8(image.depth) && in.u8(image.descriptor);
}

TgaResult decodeColorMapped(ByteReader& in, TgaImage& image, std::uint64_t pixelCount) {
  std::vector<std::uint8_t> indices(pixelCount);
  const bool read = image.imageType == kColorMappedRle ? decodeRunLength(in, 8, indices.data(), pixelCount)
                                                       : decodePlain(in, 8, indices.data(), pixelCount);
  if (!read) return TgaResult::Damaged;
  image.pixels.assign(pixelCount * 3, 0);
  for (std::uint64_t i = 0; i < pixelCount; ++i) {
    if (indices[i] >= image.colorMapLength) return TgaResult::Damaged;
    std::copy_n(&image.colorMap[indices[i] * 3u], 3, &image.pixels[i * 3]);
  }
  image.colorMap.clear();
  image.colorMap.shrink_to_fit();
  image.depth = 24;
  return TgaResult::Ok;
}

TgaResult decodeDirect(ByteReader& in, TgaImage& image, std::uint64_t pixelCount) {
  const std::uint8_t depth = image.depth;
  image.pixels.assign(pixelCount * outputPixelBytes(depth), 0);
  const bool read = isRunLength(image.imageType) ? decodeRunLength(in, depth, image.pixels.data(), pixelCount)
                                                 : decodePlain(in, depth, image.pixels.data(), pixelCount);
  if (!read) return TgaResult::Damaged;
  if (depth == 32 && image.imageType == kTrueColor) {
    for (std::uint64_t i = 0; i < pixelCount; ++i) std::swap(image.pixels[i * 4], image.pixels[i * 4 + 2]);
  }
  if (depth == 16) image.depth = 24;
  return TgaResult::Ok;
}

}  // namespace

TgaResult decodeTga(const std::uint8_t* bytes, std::size_t size, TgaImage& image) {
  image.pixels.clear();
  image.colorMap.clear();
  ByteReader in(bytes, size);
  if (!readHeader(in, image) || !in.skip(image.idLength)) return TgaResult::Damaged;

  const std::uint8_t type = image.imageType;
  const bool colorMapped = type == kColorMapped || type == kColorMappedRle;
  if (colorMapped) {
    if (image.colorMapType != 1 || image.colorMapEntryBits != 24) return TgaResult::UnsupportedType;
    const std::uint8_t* map = nullptr;
    if (!in.take(image.colorMapLength * 3u, map)) return TgaResult::Damaged;
    image.colorMap.assign(map, map + image.colorMapLength * 3u);
  } else if (type != kTrueColor && type != kGreyscale && type != kTrueColorRle && type != kGreyscaleRle) {
    return TgaResult::UnsupportedType;
  }

  const std::uint8_t depth = image.depth;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    image.colorMap.clear();
    return TgaResult::UnsupportedDepth;
  }
  const bool greyscale = type == kGreyscale || type == kGreyscaleRle;
  const bool trueColor = type == kTrueColor || type == kTrueColorRle;
  const bool fits = depth == 8 ? (colorMapped || greyscale) : trueColor;
  if (!fits) {
    image.colorMap.clear();
    return TgaResult::UnsupportedLayout;
  }

  if (image.width == 0 || image.height == 0) {
    image.colorMap.clear();
    return TgaResult::NoPixels;
  }
  if (image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
    image.colorMap.clear();
    return TgaResult::TooLarge;
  }
  const std::uint64_t pixelCount = static_cast<std::uint64_t>(image.width) * image.height;
  if (!pixelDataFits(in, type, depth, pixelCount)) {
    image.colorMap.clear();
    return TgaResult::Damaged;
  }
  const TgaResult result =
      colorMapped ? decodeColorMapped(in, image, pixelCount) : decodeDirect(in, image, pixelCount);
  if (result != TgaResult::Ok) {
    image.pixels.clear();
    image.colorMap.clear();
  }
  return result;
}

TgaPixelLayout tgaPixelLayout(const TgaImage& image) {
  if (image.depth == 32) return image.imageType == kTrueColor ? TgaPixelLayout::Rgba : TgaPixelLayout::Bgra;
  if (image.depth == 24) return TgaPixelLayout::Bgr;
  return TgaPixelLayout::Grey;
}

std::string tgaResultText(TgaResult result, const TgaImage& image) {
  const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels";
  switch (result) {
    case TgaResult::Ok: return "Ok";
    case TgaResult::UnsupportedType: return "image type " + std::to_string(image.imageType) + ", not supported";
    case TgaResult::UnsupportedDepth: return std::to_string(image.depth) + " bits per pixel";
    case TgaResult::UnsupportedLayout:
      return std::to_string(image.depth) + " bits per pixel in image type " + std::to_string(image.imageType);
    case TgaResult::Damaged: return "damaged: its data does not match its header";
    case TgaResult::NoPixels: return size;
    case TgaResult::TooLarge: return size + ", too large";
  }
  return "";
}

bool loadTga(const std::string& name, TgaImage& image) {
  DataFile file;
  if (!file.open(name)) return false;
  const TgaResult result = decodeTga(file.data(), file.size(), image);
  if (result == TgaResult::UnsupportedDepth) {
    loadProblems().unsupportedDepth(name, image.depth);
  } else if (result != TgaResult::Ok) {
    loadProblems().memberUndecodable(name, file.size() == 0 ? "empty" : tgaResultText(result, image));
  }
  return result == TgaResult::Ok;
}

}  // namespace data
