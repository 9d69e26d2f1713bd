// The camera director: films the race as a sequence of shots, each following
// one randomly chosen car. A scripted shot plays one of the seventeen scene
// tracks in the followed car's local frame (positions in units ten times
// smaller than world units: x along the car's right axis, y forward, z up);
// a free shot stands at a trackside point six to eight segments ahead of the
// car, keeps the car centred and narrows the field of view as it moves away.
//
// Per frame: the frame loop adds kSceneTimePerSecond × dt to sceneTime(),
// the cars advance, update() runs; when shotEnded is set the loop calls
// chooseFollowedCar() and nextShot(); drawing calls apply() (camera_gl.cpp), whose pure part,
// placeCamera(), computes the world-space eye, axes and field of view.
#pragma once

#include <array>
#include <cstdint>

#include "anim/keyframe_track.h"
#include "maths/quaternion.h"
#include "anim/race.h"
#include "maths/vec3.h"

namespace anim {

constexpr int kSceneCount = 17;
// Projection of every shot: vertical field of view in degrees (fov) for a
// 4 × 3 picture, and the clip distances in world units. A wider picture keeps
// that vertical field and sees more at the sides; a narrower one keeps the
// 4 × 3 picture's horizontal field and sees more above and below, so the
// shots framed for 4 × 3 are never cut.
constexpr double kCameraAspect = 4.0 / 3.0;
constexpr float kCameraNear = 0.02f;
constexpr double kCameraFar = 250.0;
// A free shot through a long lens (narrower than kLongLensFov degrees) sees
// only a sliver of the world near the eye, a few centimetres across at
// kLongLensNear. Its near plane moves out to a quarter of the way to the
// nearest car in view, up to kLongLensNear: the depth precision that keeps
// a far car's close surfaces apart instead of flickering through each other.
constexpr float kLongLensFov = 10.0f;
constexpr float kLongLensNear = 0.5f;
// World units from a car's origin to its farthest part, with room to spare.
constexpr float kCarReach = 1.0f;

// The vertical field of view, degrees, that shows a 4 × 3 picture's field
// `fov` (degrees) at proportions `aspect` (width over height): `fov` itself
// at 4 × 3 and wider, widened so the 4 × 3 picture's sides stay in view when
// narrower.
double verticalFovFor(float fov, double aspect);

// The clock of the current shot, in units of 1/6 s: the frame loop adds
// kSceneTimePerSecond for every second of frame time.
constexpr float kSceneTimePerSecond = 6.0f;
float& sceneTime();

class CameraDirector {
 public:
  CameraDirector() = default;
  virtual ~CameraDirector() = default;

  // Reads "scene0.txt" … "scene16.txt" into sceneTracks and prepares them.
  void loadScenes();

  // Moves the camera-target flag to a randomly chosen car of `cars`.
  void chooseFollowedCar(const RaceCarList& cars);
  // Starts the next shot for the followed car: scripted with probability
  // 0.3 after a free shot (never twice in a row), otherwise free. A scene
  // track that cannot be played (isPlayable) is never started; a free shot
  // is taken instead.
  void nextShot();
  // Advances the current shot; sets shotEnded when it is over.
  void update();
  // Computes the world-space position, forward, up and fov for this frame.
  // May be repeated within a frame with the same result.
  void placeCamera();
  // placeCamera(), then loads the projection for a picture of proportions
  // `aspect` (width over height) and the view into OpenGL (the model-view
  // matrix current and already the identity).
  void apply(double aspect = kCameraAspect, double nearPlane = kCameraNear);
  // The near clip distance for this frame (after placeCamera): kCameraNear,
  // or farther out for a long-lens free shot, never past the nearest of
  // `cars` that may be in view.
  float nearPlane(const RaceCarList& cars) const;

  RaceCar* followedCar = nullptr;
  const content::RacingLineSample* carFrame = nullptr;  // the followed car's pose
  std::uint32_t shotLength = 0;  // free shot: racing-line steps it lasts
  maths::Vec3 forward{0, 1, 0};         // world view direction (unit for free shots)
  maths::Vec3 up{0, 0, 1};
  maths::Vec3 position{0, 0, 0};        // world eye point
  maths::Quaternion orientation{0, 0, 0, 0};  // scripted shot: rotation from the track
  bool shotEnded = false;
  float fov = 60;                // vertical field of view, degrees
  float baseFov = 0;             // free shot: zoom base, degrees
  bool scripted = false;
  const KeyframeTrack* track = nullptr;

  int sceneIndex = -1;           // scene of the scripted shot, -1 for a free one
  bool fixedFov = false;         // free shot without zoom
  maths::Vec3 anchor{0, 0, 0};          // free-shot eye point, world
  std::array<KeyframeTrack, kSceneCount> sceneTracks;
  RaceCar* previousTarget = nullptr;

  // Scripted shot: the pose from the track, car-local (set by update).
  maths::Vec3 localPosition{0, 0, 0};
  maths::Vec3 localForward{0, 1, 0};
  maths::Vec3 localUp{0, 0, 1};

 private:
  void startFreeShot();
  void endScriptedShot(const maths::Vec3& lastPosition, const maths::Quaternion& lastRotation);
};

// The saver's one camera director.
CameraDirector& cameraDirector();

}  // namespace anim
