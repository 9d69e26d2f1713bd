// Wheel, helmet and corner geometry of a car; see car_geometry.h.
#include "render/car_geometry.h"

#include <cmath>

#include "anim/random.h"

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
  if (std::fabs(lean) > 5) lean += anim::unitRandom() * 6 - 3;
  return lean;
}

std::array<anim::Vec3, kWheelCount> cornerPoints(const content::RacingLineSample& pose) {
  const float s = 0.13f;
  const anim::Vec3 r = anim::scale(pose.right, s);
  const anim::Vec3 f = anim::scale(pose.forward, s);
  const anim::Vec3& o = pose.origin;
  return {anim::add(anim::add(o, r), f), anim::subtract(anim::add(o, f), r),
          anim::add(anim::subtract(o, f), r), anim::subtract(anim::subtract(o, f), r)};
}

}  // namespace render
