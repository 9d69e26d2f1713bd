// JPEG loader: libjpeg's fatal errors must end the decode cleanly, and no
// input may be read past its end. Pictures are capped by the loader's own
// limit (kMaxPictureSide), so the fuzzer reaches the real bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data/image_jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // An exact-size copy, so that a read past the end is caught.
  std::uint8_t* copy = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(copy, bytes, size);
  data::Image image;
  const bool ok = data::decodeJpeg(copy, size, image);
  std::free(copy);
  if (!ok) {
    if (!image.pixels.empty()) __builtin_trap();
    return 0;
  }
  const int components = image.components();
  if (components < 1 || components > 4 || image.rowBytes != image.width * components) __builtin_trap();
  if (image.pixels.size() != std::size_t(image.rowBytes) * std::size_t(image.height)) __builtin_trap();
  return 0;
}
