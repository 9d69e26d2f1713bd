// Halving a picture for its next mipmap level; see mipmap_levels.h.
#include "gfx/mipmap_levels.h"

#include <cstddef>

namespace gfx {

void halvePicture(const std::uint8_t* pixels, int width, int height, int components,
                  std::vector<std::uint8_t>& half) {
  const int halfWidth = width > 1 ? width / 2 : 1;
  const int halfHeight = height > 1 ? height / 2 : 1;
  half.resize(static_cast<std::size_t>(halfWidth) * static_cast<std::size_t>(halfHeight) *
              static_cast<std::size_t>(components));
  const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
  // Each output texel takes the texels at these byte offsets from its source
  // corner: right neighbour, lower neighbour (the same texel along a side
  // of one, so that the sum still holds four terms).
  const std::size_t right = width > 1 ? static_cast<std::size_t>(components) : 0;
  const std::size_t below = height > 1 ? rowBytes : 0;
  const std::size_t step = 2 * right;  // bytes between source corners along a row
  // The mean of four rounds; the mean of two (a side of one) is truncated,
  // as GLU's halving does, so that the levels are the ones it would make.
  const unsigned rounding = right != 0 && below != 0 ? 2 : 0;
  std::uint8_t* out = half.data();
  for (int y = 0; y < halfHeight; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * 2 * below;
    for (int x = 0; x < halfWidth; ++x) {
      const std::uint8_t* corner = row + static_cast<std::size_t>(x) * step;
      for (int c = 0; c < components; ++c) {
        const unsigned sum = corner[c] + corner[c + right] + corner[c + below] + corner[c + below + right];
        *out++ = static_cast<std::uint8_t>((sum + rounding) / 4);
      }
    }
  }
}

}  // namespace gfx
