// Mipmap levels made on the CPU by halving a picture, as GLU's
// gluBuild2DMipmaps does: each texel of the smaller level is the rounded
// mean of the 2 × 2 texels it covers (once a side is down to one, the
// truncated mean of 2). Made here, the levels cost a millisecond or so a
// picture, where a software renderer's own generation draws every level
// and first compiles a shader for each texture format.
#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

// The level below a picture of tightly packed rows, `components` bytes a
// texel: max(1, width / 2) × max(1, height / 2) texels. Meant for sides
// that are powers of two; of an odd side the last row or column is left out.
void halvePicture(const std::uint8_t* pixels, int width, int height, int components,
                  std::vector<std::uint8_t>& half);

// Calls upload(level, width, height, pixels) for the picture (level 0) and
// for every level halved from it, down to 1 × 1.
template <typename Upload>
void forEachMipmapLevel(const std::uint8_t* pixels, int width, int height, int components, Upload upload) {
  upload(0, width, height, pixels);
  std::vector<std::uint8_t> current, next;
  const std::uint8_t* source = pixels;
  for (int level = 1; width > 1 || height > 1; ++level) {
    halvePicture(source, width, height, components, next);
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    upload(level, width, height, next.data());
    current.swap(next);
    source = current.data();
  }
}

}  // namespace gfx
