// Light-map coordinates and sampling; see light_map.h.
#include "render/light_map.h"

#include "content/content_constants.h"

namespace render {

// The rectangle is centred on the content's light-map centre, so a point on its left edge gives u
// = 0 and one at its centre gives (0.5, 0.5); the point's z is ignored.
maths::Vec3 lightMapCoordinates(const maths::Vec3& point) {
  const float width = content::kLightMapWidth;
  const float height = content::kLightMapHeight;
  const float left = content::kLightMapCentreX - width / 2;
  const float bottom = content::kLightMapCentreY - height / 2;
  return {(point.x - left) / width, (point.y - bottom) / height, 0};
}

LightMap::LightMap() : bytes_(kLightMapBytes, 255) {}

bool LightMap::assign(int width, int height, int components, const std::vector<std::uint8_t>& pixels) {
  // Checking the size first keeps begin() + kLightMapBytes inside the vector, and any bytes past
  // the first 1024 × 1024 × 3 are ignored.
  if (width != kLightMapSize || height != kLightMapSize || components != 3 || pixels.size() < kLightMapBytes) {
    return false;
  }
  bytes_.assign(pixels.begin(), pixels.begin() + kLightMapBytes);
  return true;
}

namespace {

// trunc(coordinate × 1024), with anything outside 0 … 1023 (including
// values too large for an int and NaN) replaced by 0.
int pixelIndex(float coordinate) {
  const float scaled = coordinate * kLightMapSize;
  if (!(scaled >= 0 && scaled < kLightMapSize)) return 0;
  return static_cast<int>(scaled);
}

}  // namespace

float LightMap::brightness(float u, float v) const {
  const std::size_t column = static_cast<std::size_t>(pixelIndex(u));
  const std::size_t row = static_cast<std::size_t>(pixelIndex(v));
  // Each pixel is three bytes and each row 1024 pixels, so (u, v) = (0.5, 0.25) gives column 512,
  // row 256 and byte (256 × 1024 + 512) × 3 = 787968.
  return bytes_[(row * kLightMapSize + column) * 3] / 255.0f;
}

float LightMap::brightnessAt(const maths::Vec3& point) const {
  const maths::Vec3 uv = lightMapCoordinates(point);
  return brightness(uv.x, uv.y);
}

}  // namespace render
