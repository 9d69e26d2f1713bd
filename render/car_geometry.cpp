// Wheel, helmet and corner geometry of a car; see car_geometry.h.
#include "render/car_geometry.h"

#include <cmath>

#include "maths/random.h"

namespace render {

WheelRotation wheelRotation(int wheel, float steering, float segmentPosition) {
  WheelRotation rotation;
  if (wheel == 0 || wheel == 1) rotation.steerDegrees = steering;
  rotation.halfTurn = wheel == 0 || wheel == 2;
  // 3600 degrees is a whole number of turns, so the spin is seamless when
  // the segment position wraps from 1 to 0.
  const float spin = segmentPosition * 360 * 10;
  rotation.spinDegrees = rotation.halfTurn ? -spin : spin;
  return rotation;
}

float helmetTurnDegrees(float steering) { return steering * 0.5f; }

float helmetLeanDegrees(float steering) {
  float lean = -steering * 1.5f;
  if (std::fabs(lean) > 5) lean += maths::unitRandom() * 6 - 3;
  return lean;
}

std::array<maths::Vec3, kWheelCount> cornerPoints(const content::RacingLineSample& pose) {
  const float s = 0.13f;
  const maths::Vec3 r = maths::scale(pose.right, s);
  const maths::Vec3 f = maths::scale(pose.forward, s);
  const maths::Vec3& o = pose.origin;
  return {maths::add(maths::add(o, r), f), maths::subtract(maths::add(o, f), r),
          maths::add(maths::subtract(o, f), r), maths::subtract(maths::subtract(o, f), r)};
}

}  // namespace render
