// Shot choice, per-frame update and placement of the camera (no OpenGL here;
// see camera_gl.cpp).
#include "anim/camera_director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maths/interpolation.h"
#include "maths/random.h"
#include "data/data_file.h"
#include "data/load_stop.h"

namespace anim {
namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

float gSceneTime = 0;

}  // namespace

float& sceneTime() { return gSceneTime; }

CameraDirector& cameraDirector() {
  static CameraDirector director;
  return director;
}

void CameraDirector::loadScenes() {
  for (int i = 0; i < kSceneCount; ++i) {
    if (data::loadStopRequested()) return;
    char name[32];
    std::snprintf(name, sizeof name, "scene%d.txt", i);
    data::DataFile file;
    file.open(name);
    sceneTracks[i].clear();
    loadKeyframes(sceneTracks[i], file);
    file.release();
    prepareTrack(sceneTracks[i]);
  }
}

void CameraDirector::chooseFollowedCar(const RaceCarList& cars) {
  if (previousTarget != nullptr) previousTarget->isCameraTarget = false;
  const int i = static_cast<int>(18 * maths::unitRandom() - 0.1f);
  followedCar = cars[i];
  carFrame = &cars[i]->pose;
  followedCar->isCameraTarget = true;
  previousTarget = followedCar;
}

void CameraDirector::nextShot() {
  gSceneTime = 0;
  shotEnded = false;
  if (maths::unitRandom() < 0.3f && !scripted) {
    const int k = static_cast<int>(16.9f * maths::unitRandom());
    if (isPlayable(sceneTracks[k])) {
      scripted = true;
      sceneIndex = k;
      gSceneTime = 0;
      track = &sceneTracks[k];
      update();  // the pose is valid from scene time 0
      return;
    }
  }
  scripted = false;
  sceneIndex = -1;
  stepCounter() = 0;
  startFreeShot();
}

void CameraDirector::startFreeShot() {
  // Six or seven segments ahead of the car (eight when the draw is exactly 1).
  std::uint32_t k = static_cast<std::uint32_t>(followedCar->segment) + 6 + static_cast<std::uint32_t>(2 * maths::unitRandom());
  if (k >= static_cast<std::uint32_t>(content::kRacingLineSegments)) k -= content::kRacingLineSegments;
  shotLength = 9 + static_cast<std::uint32_t>(2 * maths::unitRandom());

  const float u = 0.2f + 0.4f * maths::unitRandom();
  content::RacingLineSample point;
  followedCar->racingLine->sample(point, static_cast<int>(k), u);
  anchor = point.origin;
  anchor.z += 0.1f + 1.5f * maths::unitRandom();
  anchor.y += 4 * maths::unitRandom() - 2;
  anchor.x += 4 * maths::unitRandom() - 2;

  if (maths::unitRandom() < 0.2f) {
    fixedFov = true;
    baseFov = 20 + 40 * maths::unitRandom();
  } else {
    fixedFov = false;
    baseFov = 30 + 20 * maths::unitRandom();
  }
}

void CameraDirector::endScriptedShot(const maths::Vec3& lastPosition, const maths::Quaternion& lastRotation) {
  gSceneTime = 0;
  shotEnded = true;
  localPosition = lastPosition;
  orientation = lastRotation;
  const maths::Matrix4 m = toMatrix(lastRotation);
  localForward = {m[0], m[4], m[8]};
  localUp = {m[2], m[6], m[10]};
}

void CameraDirector::update() {
  if (!scripted) {
    if (stepCounter() >= shotLength) {
      stepCounter() = 0;
      shotEnded = true;
    }
    return;
  }
  if (track == nullptr || !isPlayable(*track)) {  // nothing to play: over at once
    gSceneTime = 0;
    shotEnded = true;
    return;
  }
  const TrackPose pose = evaluate(*track, gSceneTime);
  const maths::Matrix4 m = toMatrix(pose.rotation);
  const maths::Vec3 viewForward{m[0], m[4], m[8]};
  const maths::Vec3 viewUp{m[2], m[6], m[10]};
  if (pose.ended || !isFinite(pose.position) || !isFinite(viewForward) || !isFinite(viewUp)) {
    // Ended, or the curve overflowed between finite keys: hold the last key.
    endScriptedShot(track->back().position, track->back().rotation);
    return;
  }
  localPosition = pose.position;
  orientation = pose.rotation;
  localForward = viewForward;
  localUp = viewUp;
}

void CameraDirector::placeCamera() {
  if (carFrame == nullptr) return;
  const maths::Vec3& o = carFrame->origin;
  if (scripted) {
    const maths::Vec3& r = carFrame->right;
    const maths::Vec3& f = carFrame->forward;
    const maths::Vec3& u = carFrame->up;
    const maths::Vec3 s = scale(0.1f, localPosition);  // car-local units are a tenth of world units
    position = add(add(add(o, scale(r, s.x)), scale(f, s.y)), scale(u, s.z));
    forward = add(add(scale(r, localForward.x), scale(f, localForward.y)), scale(u, localForward.z));
    up = add(add(scale(r, localUp.x), scale(f, localUp.y)), scale(u, localUp.z));
    fov = 60;
    return;
  }
  position = anchor;
  forward = normalize(subtract(o, position));
  up = {0, 0, 1};
  // Zoom: h is the cosine of the angle the car and a point 8 units beside it
  // subtend at the eye, so the picture narrows as the car moves away.
  const maths::Vec3 side = normalize(cross(subtract(position, o), {1, 1, 0}));
  const maths::Vec3 e = add(o, scale(8.0f, side));
  const maths::Vec3 a = normalize(subtract(position, e));
  const maths::Vec3 b = normalize(subtract(position, o));
  const float h = std::fabs(dot(b, a));
  fov = fixedFov ? baseFov : (1 - h) * baseFov;
}

}  // namespace anim

namespace anim {

float CameraDirector::nearPlane(const RaceCarList& cars) const {
  if (scripted || !(fov > 0) || fov >= kLongLensFov) return kCameraNear;
  // A cone round the view axis that holds the whole picture at any
  // proportions up to three times as wide as high.
  const float spread = static_cast<float>(3.0 * std::tan(fov / kDegreesPerRadian));
  float nearest = 4 * kLongLensNear;
  for (const RaceCar* car : cars) {
    if (car == nullptr) continue;
    const maths::Vec3 toCar = subtract(car->pose.origin, position);
    const float along = dot(toCar, forward);
    if (along < -kCarReach) continue;  // behind the eye
    const float across = length(subtract(toCar, scale(along, forward)));
    if (across > std::max(along, 0.0f) * spread + kCarReach) continue;  // beside the picture
    nearest = std::min(nearest, along - kCarReach);
  }
  return std::clamp(0.25f * nearest, kCameraNear, kLongLensNear);
}

double verticalFovFor(float fov, double aspect) {
  if (!(aspect > 0) || aspect >= kCameraAspect) return fov;
  const double halfTangent = std::tan(fov / 2.0 / kDegreesPerRadian) * (kCameraAspect / aspect);
  return 2.0 * std::atan(halfTangent) * kDegreesPerRadian;
}

}  // namespace anim
