// The numbers behind a car's moving parts, kept apart from the drawing so
// they can be checked without a window: the turn and spin of each wheel, the
// turn and tilt of the driver's helmet, and the ground points under the
// car's corners where the light map is read. Angles in degrees.
#pragma once

#include <array>

#include "maths/vec3.h"
#include "content/racing_line.h"

namespace render {

// Wheels in the car's order: 0 right front, 1 left front, 2 right rear,
// 3 left rear.
constexpr int kWheelCount = 4;

// The rotations of wheel k about its hub, applied in this order after the
// move to the hub: steer about +Z (front wheels), a half turn about +Z
// (right-hand wheels, whose mesh is the left-hand one turned round), then
// the spin about +X.
struct WheelRotation {
  float steerDegrees = 0;  // the steering angle for wheels 0 and 1, else 0
  bool halfTurn = false;   // wheels 0 and 2
  float spinDegrees = 0;   // ∓3600 × segmentPosition: ten turns per segment
};

// steering: the racing line's value at the car (degrees); segmentPosition:
// 0 … 1 within the segment.
WheelRotation wheelRotation(int wheel, float steering, float segmentPosition);

// The helmet turns into the corner by half the steering angle about +Z, and
// leans by −1.5 × steering about +Y; while it leans more than 5 degrees it
// shakes by up to ±3 degrees each frame, taking one fresh unitRandom() draw
// (and none otherwise).
float helmetTurnDegrees(float steering);
float helmetLeanDegrees(float steering);

// Ground points under the four corners (wheel order), 0.13 world units
// along the car's right and forward axes from its origin.
std::array<maths::Vec3, kWheelCount> cornerPoints(const content::RacingLineSample& pose);

}  // namespace render
