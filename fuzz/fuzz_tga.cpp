// TGA reader: any bytes must decode without reading or writing out of
// bounds, and a decoded image must hold exactly its pixels.
#include <cstddef>
#include <cstdint>

#include "data/image_tga.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  data::TgaImage image;
  if (data::decodeTga(bytes, size, image) != data::TgaResult::Ok) {
    if (!image.pixels.empty()) __builtin_trap();
    return 0;
  }
  std::size_t pixelBytes = 0;
  switch (data::tgaPixelLayout(image)) {
    case data::TgaPixelLayout::Rgba:
    case data::TgaPixelLayout::Bgra: pixelBytes = 4; break;
    case data::TgaPixelLayout::Bgr: pixelBytes = 3; break;
    case data::TgaPixelLayout::Grey: pixelBytes = 1; break;
  }
  if (image.pixels.size() != std::size_t(image.width) * image.height * pixelBytes) __builtin_trap();
  return 0;
}
