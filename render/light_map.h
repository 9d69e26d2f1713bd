// The ground light map the cars are lit by: 1024 × 1024 RGB pixels laid over
// a rectangle of the XY plane (its size and place are content constants
// shared with the generator). A car reads the brightness under its centre
// and its four corners each frame, and its body pass maps the same picture
// onto the body through the light-map coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "maths/vec3.h"

namespace render {

constexpr int kLightMapSize = 1024;  // pixels per side
constexpr std::uint32_t kLightMapBytes = kLightMapSize * kLightMapSize * 3;

// Light-map coordinates (u, v, 0) of a ground point: 0 … 1 across the
// rectangle, u along +X and v along +Y. Points outside give values outside
// 0 … 1.
maths::Vec3 lightMapCoordinates(const maths::Vec3& point);

class LightMap {
 public:
  // Fully lit (every byte 255) until a picture is assigned, so that a
  // missing light map leaves the cars unshadowed rather than black.
  LightMap();
  virtual ~LightMap() = default;

  // Takes the pixels of a decoded picture, rows bottom first. Only a
  // 1024 × 1024 picture of three bytes per pixel fits; anything else is
  // refused (false) and the map stays as it was.
  bool assign(int width, int height, int components, const std::vector<std::uint8_t>& pixels);

  // Brightness 0 … 1 at light-map coordinates (u, v): the first colour byte
  // of pixel (trunc(u × 1024), trunc(v × 1024)) / 255. A column or row index
  // outside 0 … 1023 is replaced by 0 on its own, so points off the map
  // sample column 0 or row 0 rather than failing.
  float brightness(float u, float v) const;
  // The same at a ground point.
  float brightnessAt(const maths::Vec3& point) const;

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace render
