/*
 * Exercises CameraDirector against shared race state: racingLines(), raceCars(), sceneTime() and
 * stepCounter() are globals, so the fixture resets them before and after every test and seeds the
 * random generator so shot choices repeat. Each test drives the director as a frame loop would.
 * chooseFollowedCar picks a car, nextShot starts a scripted or free shot, update advances that
 * shot and flags its end, and placeCamera turns it into position, forward, up and fov. Scene
 * tracks are built from keyframe text. The last test covers verticalFovFor on its own.
 */
#include "anim/camera_director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "maths/random.h"
#include "data/data_file.h"
#include "support/anim_fixtures.h"

namespace anim {
namespace {

// Single precision, matching the float angle arithmetic in the anchor segment test.
constexpr float kPi = 3.14159265f;

void expectVec(const maths::Vec3& actual, const maths::Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Clearing first matters because loadKeyframes appends; prepareTrack then fills in the gradients
// and rotation controls that playback uses.
void loadTrack(KeyframeTrack& track, const std::string& text) {
  data::DataFile file;
  file.openMemory(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
  track.clear();
  loadKeyframes(track, file);
  prepareTrack(track);
}

// A move over scene times 0 … 12 from local (10, 0, 0) to (0, 20, 0), looking
// along the car's right axis (the identity rotation).
const char* const kSideMove =
    "keyframe\nposition V(10 0 0)\nquaternion Q(0 0 0 1)\ntime 0\nend\n"
    "keyframe\nposition V(0 20 0)\nquaternion Q(0 0 0 1)\ntime 12\nend\nENDKEYS\n";

class CameraDirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRaceState();
    sceneTime() = 0;
    // Wide circles: one segment is about 54 units long.
    for (int i = 0; i < kRacingLineCount; ++i) testsupport::loadCircle(racingLines()[i], 2000.0f + 2 * i, 1.0f);
    maths::seedRandom(11);
    resetRace();
    // A zero step places every car on its line before any shot reads a pose.
    advanceCars(0);
  }
  void TearDown() override {
    resetRaceState();
    sceneTime() = 0;
  }

  void advanceCars(float dt) {
    for (RaceCar* car : raceCars()) car->advance(dt);
  }

  void fillScenes(const std::string& text) {
    for (KeyframeTrack& track : director.sceneTracks) loadTrack(track, text);
  }

  CameraDirector director;
};

TEST_F(CameraDirectorTest, ChoosingACarMovesTheTargetFlag) {
  std::set<int> chosen;
  // Four hundred draws must reach every car at least once; each draw must leave exactly one car
  // flagged, the followed one, with carFrame on its pose.
  for (int i = 0; i < 400; ++i) {
    director.chooseFollowedCar(raceCars());
    int flagged = 0;
    for (int c = 0; c < kCarCount; ++c) {
      if (raceCars()[c]->isCameraTarget) {
        ++flagged;
        EXPECT_EQ(raceCars()[c], director.followedCar);
        chosen.insert(c);
      }
    }
    ASSERT_EQ(flagged, 1);
    EXPECT_EQ(director.carFrame, &director.followedCar->pose);
  }
  EXPECT_EQ(chosen.size(), static_cast<std::size_t>(kCarCount));
}

TEST_F(CameraDirectorTest, ScriptedShotsNeverFollowEachOther) {
  fillScenes(kSideMove);
  director.chooseFollowedCar(raceCars());
  int scriptedAfterFree = 0, freeShots = 0;
  std::set<int> scenes;
  // Starts from whatever state the director holds before its first shot.
  bool previousScripted = director.scripted;
  for (int shot = 0; shot < 3000; ++shot) {
    director.nextShot();
    if (previousScripted) {
      ASSERT_FALSE(director.scripted) << shot;
    } else {
      ++freeShots;
      if (director.scripted) ++scriptedAfterFree;
    }
    if (director.scripted) {
      EXPECT_EQ(director.track, &director.sceneTracks[director.sceneIndex]);
      scenes.insert(director.sceneIndex);
    } else {
      EXPECT_EQ(director.sceneIndex, -1);
    }
    previousScripted = director.scripted;
  }
  // About three free shots in ten are followed by a scripted one; a scripted shot is never
  // followed by another, as checked above.
  const double share = static_cast<double>(scriptedAfterFree) / freeShots;
  EXPECT_GT(share, 0.25);
  EXPECT_LT(share, 0.35);
  // Every scene index must turn up at least once over the 3000 shots.
  EXPECT_EQ(scenes.size(), static_cast<std::size_t>(kSceneCount));
}

TEST_F(CameraDirectorTest, UnplayableScenesAreNeverChosen) {
  // Each string makes a scene unplayable in a different way; the last has finite keys whose
  // rotation matrix overflows.
  const std::string unplayable[] = {
      "",                                                              // missing member
      "ENDKEYS\n",                                                     // no keys
      "keyframe\ntime 0\nend\nENDKEYS\n",                              // one key
      "keyframe\ntime 0\nend\nkeyframe\nposition V(1 2 3)\nend\n",     // an untimed key
      "keyframe\ntime 0\nend\nkeyframe\ntime 1\nquaternion Q(1e30 0 0 1)\nend\n",
  };
  for (int i = 0; i < kSceneCount; ++i) {
    // Scenes whose index is a multiple of 3 get the playable move; the rest cycle through the
    // unplayable strings by i % 5.
    loadTrack(director.sceneTracks[i], i % 3 == 0 ? std::string(kSideMove) : unplayable[i % 5]);
  }
  director.chooseFollowedCar(raceCars());
  int scripted = 0;
  for (int shot = 0; shot < 2000; ++shot) {
    director.nextShot();
    if (director.scripted) {
      ++scripted;
      EXPECT_EQ(director.sceneIndex % 3, 0);
    }
  }
  EXPECT_GT(scripted, 50);

  // With no playable scene at all, every shot is free.
  fillScenes("");
  for (int shot = 0; shot < 200; ++shot) {
    director.nextShot();
    EXPECT_FALSE(director.scripted);
  }
}

TEST_F(CameraDirectorTest, FirstFrameOfAScriptedShotShowsItsFirstKey) {
  fillScenes(kSideMove);
  director.chooseFollowedCar(raceCars());
  // Shots are drawn until a scripted one comes up, and a scripted shot starts its clock at 0.
  for (int attempt = 0; attempt < 100 && !director.scripted; ++attempt) director.nextShot();
  ASSERT_TRUE(director.scripted);
  EXPECT_EQ(sceneTime(), 0.0f);
  EXPECT_FALSE(director.shotEnded);
  director.placeCamera();
  const content::RacingLineSample& car = *director.carFrame;
  // Local (10, 0, 0) is one world unit along the car's right axis.
  expectVec(director.position, add(car.origin, car.right), 1e-3f);
  expectVec(director.forward, car.right, 1e-6f);
  expectVec(director.up, car.up, 1e-6f);
  // Scripted shots use a 60° field.
  EXPECT_EQ(director.fov, 60.0f);
  // Placing again in the same frame gives the same view.
  const maths::Vec3 eye = director.position;
  director.placeCamera();
  expectVec(director.position, eye, 0);
}

TEST_F(CameraDirectorTest, ScriptedPositionsAreTenthsOfWorldUnitsInTheCarFrame) {
  KeyframeTrack track;
  loadTrack(track,
            "keyframe\nposition V(0 0 0)\nquaternion Q(0 0 0.70710678 0.70710678)\ntime 0\nend\n"
            "keyframe\nposition V(0 30 -10)\nquaternion Q(0 0 0.70710678 0.70710678)\ntime 6\nend\n");
  director.chooseFollowedCar(raceCars());
  // Setting scripted and track by hand plays this track without the random scene choice.
  director.scripted = true;
  director.track = &track;
  const content::RacingLineSample& car = *director.carFrame;

  // At time 0 the camera sits on the car's origin, local (0, 0, 0).
  sceneTime() = 0;
  director.update();
  director.placeCamera();
  expectVec(director.position, car.origin, 1e-3f);
  // +90° about Z: the view direction (m[0], m[4], m[8]) is the local +Y, the car's forward.
  expectVec(director.forward, car.forward, 1e-5f);

  sceneTime() = 3;  // half way: on the chord, at (0, 15, −5) local
  director.update();
  director.placeCamera();
  // Local y maps to the car's forward and local z to its up, each scaled by a tenth: (0, 15, −5)
  // gives 1.5 forward and 0.5 down.
  expectVec(director.position, add(add(car.origin, scale(car.forward, 1.5f)), scale(car.up, -0.5f)), 1e-3f);
  EXPECT_FALSE(director.shotEnded);
}

// The cut comes with the first update whose scene time reaches the last key
// (12), however the time got there; the shot holds the last key's pose and
// its clock starts again.
TEST_F(CameraDirectorTest, ScriptedShotEndsPastItsLastKeyAndTheNextShotIsFree) {
  fillScenes(kSideMove);
  director.chooseFollowedCar(raceCars());
  for (int attempt = 0; attempt < 100 && !director.scripted; ++attempt) director.nextShot();
  ASSERT_TRUE(director.scripted);
  // Times short of 12 neither end the shot nor change the scene clock.
  for (float time : {0.0f, 0.5f, 6.0f, 11.95f}) {
    sceneTime() = time;
    director.update();
    EXPECT_FALSE(director.shotEnded) << time;
    EXPECT_EQ(sceneTime(), time);
  }
  sceneTime() = 12.0f;
  director.update();
  EXPECT_TRUE(director.shotEnded);
  // Reaching 12 ends the shot and sets the scene clock back to 0.
  EXPECT_EQ(sceneTime(), 0.0f);
  expectVec(director.localPosition, {0, 20, 0}, 0);  // the last key's pose
  director.update();
  EXPECT_TRUE(director.shotEnded) << "ended until the next shot starts";

  // A new shot after a scripted one is free and clears the ended flag.
  director.chooseFollowedCar(raceCars());
  director.nextShot();
  EXPECT_FALSE(director.scripted) << "never two scripted shots in a row";
  EXPECT_FALSE(director.shotEnded);
}

TEST_F(CameraDirectorTest, FreeShotEndsWhenTheCarCompletesItsSteps) {
  director.chooseFollowedCar(raceCars());
  director.scripted = true;  // so the next shot is free
  director.nextShot();
  ASSERT_FALSE(director.scripted);
  // A free shot's length counts the car's segment steps, here between 9 and 11.
  ASSERT_GE(director.shotLength, 9u);
  ASSERT_LE(director.shotLength, 11u);
  RaceCar& car = *director.followedCar;
  std::uint32_t steps = 0;
  for (int f = 0; f < 1000; ++f) {
    const int before = car.segment;
    advanceCars(0.07f);
    // A step is counted in each frame where the followed car's segment index changed.
    if (car.segment != before) ++steps;
    director.update();
    if (steps < director.shotLength) {
      ASSERT_FALSE(director.shotEnded) << f;
    } else {
      EXPECT_TRUE(director.shotEnded);
      // When the shot ends, the step counter is back at 0.
      EXPECT_EQ(stepCounter(), 0u);
      return;
    }
  }
  FAIL() << "the free shot never ended";
}

TEST_F(CameraDirectorTest, FreeShotStandsAheadOfTheCarAndWrapsPastTheLastSegment) {
  struct Case {
    int carSegment;
    std::set<int> expected;  // segments the anchor may lie on
  };
  // The anchor lands 6 to 8 segments ahead of the car, out of 233: 100 gives 106 … 108, 227 + 6 =
  // 233 wraps to 0, and 232 + 6 wraps to 5.
  const Case cases[] = {{100, {106, 107, 108}}, {227, {0, 1, 2}}, {228, {1, 2, 3}}, {232, {5, 6, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carSegment);
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 60; ++seed) {
      director.chooseFollowedCar(raceCars());
      // Setting the followed car's segment by hand fixes the point from which the next free shot
      // places its anchor.
      director.followedCar->segment = c.carSegment;
      director.scripted = true;
      maths::seedRandom(seed);
      director.nextShot();
      // On these wide circles the segment under the anchor is its angle over 2π/233.
      const float angle = std::atan2(director.anchor.y, director.anchor.x);
      // atan2 returns −π … π; adding 2π to negative angles maps the result onto 0 … 2π before
      // dividing by one segment's angle.
      const int segment = static_cast<int>(std::floor((angle < 0 ? angle + 2 * kPi : angle) / (2 * kPi / 233)));
      EXPECT_TRUE(c.expected.count(segment)) << segment;
      seen.insert(segment);
      // Height 0.1 … 1.6 above the line (which lies at z = 1).
      EXPECT_GE(director.anchor.z, 1.1f - 1e-4f);
      EXPECT_LE(director.anchor.z, 2.6f + 1e-4f);
    }
    // Over 60 seeds the anchor must fall on at least two different segments.
    EXPECT_GE(seen.size(), 2u);
  }
}

TEST_F(CameraDirectorTest, FreeShotLooksAtTheCarAndZoomsAsItMovesAway) {
  content::RacingLineSample car;
  director.carFrame = &car;
  // A free shot placed by hand: the eye stays at the anchor and looks at the car, with +Z up.
  director.scripted = false;
  director.anchor = {0, 0, 0};
  director.fixedFov = false;
  director.baseFov = 40;
  car.origin = {0, 8, 0};
  director.placeCamera();
  expectVec(director.position, {0, 0, 0}, 0);
  expectVec(director.forward, {0, 1, 0}, 1e-6f);
  expectVec(director.up, {0, 0, 1}, 0);
  // At 8 units the point 8 units beside the car is 45° off: h = cos 45°.
  EXPECT_NEAR(director.fov, (1 - std::sqrt(0.5f)) * 40, 1e-4f);

  float previous = director.fov;
  // The car moves off along (0.6, 0.8) at height 1.5, and each greater distance must give a
  // narrower field.
  for (float distance : {12.0f, 20.0f, 50.0f, 200.0f}) {
    car.origin = {distance * 0.6f, distance * 0.8f, 1.5f};
    director.placeCamera();
    EXPECT_LT(director.fov, previous) << distance;
    previous = director.fov;
  }
  // A fixed field ignores distance and keeps baseFov.
  director.fixedFov = true;
  director.placeCamera();
  EXPECT_EQ(director.fov, 40.0f);
}

// The near plane moves out only for long-lens free shots, and never past a
// car that may be in the picture.
TEST_F(CameraDirectorTest, LongLensFreeShotsMoveTheNearPlaneOutButNeverPastACarInView) {
  content::RacingLineSample followed;
  director.carFrame = &followed;
  director.anchor = {0, 0, 0};
  director.fixedFov = true;
  RaceCar near, far;
  // Value-initialised, so it holds no cars.
  const RaceCarList none{};
  RaceCarList cars{};
  cars[0] = &far;
  cars[1] = &near;
  // The followed car sits 40 along +Y from the anchor, so the camera looks along +Y.
  far.pose.origin = {0, 40, 0};
  followed.origin = far.pose.origin;
  struct Case {
    const char* what;
    bool scripted;
    float fov;
    maths::Vec3 nearCar;
    float expected;
  };
  // Only free shots with a 2° field move the near plane out to kLongLensNear. A car 1.4 ahead on
  // the axis pulls it back to 0.1, and a car only 0.2 ahead gives kCameraNear. Cars beside the
  // narrow picture or behind the eye leave it at kLongLensNear.
  const Case cases[] = {
      {"scripted shot", true, 60, {0, 1000, 0}, kCameraNear},
      {"wide free shot", false, 40, {0, 1000, 0}, kCameraNear},
      {"long lens, nothing close", false, 2, {0, 1000, 0}, kLongLensNear},
      {"long lens, a car 1.4 ahead on the axis", false, 2, {0, 1.4f, 0}, 0.1f},
      {"long lens, a car inside the eye", false, 2, {0, 0.2f, 0}, kCameraNear},
      {"long lens, a car close beside the picture", false, 2, {5, 1.4f, 0}, kLongLensNear},
      {"long lens, a car close behind", false, 2, {0, -1.5f, 0}, kLongLensNear},
  };
  for (const Case& c : cases) {
    director.scripted = c.scripted;
    director.baseFov = c.fov;
    director.placeCamera();
    // scripted and fov are set again after placeCamera, so nearPlane sees exactly this case's
    // values, whatever placeCamera changed.
    director.scripted = c.scripted;
    director.fov = c.fov;
    near.pose.origin = c.nearCar;
    EXPECT_NEAR(director.nearPlane(cars), c.expected, 1e-5f) << c.what;
  }
  director.scripted = false;
  director.fov = 2;
  EXPECT_EQ(director.nearPlane(none), kLongLensNear) << "no cars at all";
}

TEST_F(CameraDirectorTest, FreeShotFieldsOfViewStayInTheirRanges) {
  int fixed = 0, zooming = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    director.chooseFollowedCar(raceCars());
    director.scripted = true;
    maths::seedRandom(seed);
    director.nextShot();
    // Every seed here gives a free shot of 9 or 10 steps.
    EXPECT_TRUE(director.shotLength == 9 || director.shotLength == 10);
    for (int f = 0; f < 5; ++f) {
      advanceCars(0.05f);
      director.placeCamera();
      // Fixed fields lie in 20 … 60 and equal their base; zooming fields start from a base in 30 …
      // 50 and stay above 0 and at or below that base.
      if (director.fixedFov) {
        EXPECT_GE(director.baseFov, 20.0f);
        EXPECT_LE(director.baseFov, 60.0f);
        EXPECT_EQ(director.fov, director.baseFov);
      } else {
        EXPECT_GE(director.baseFov, 30.0f);
        EXPECT_LE(director.baseFov, 50.0f);
        EXPECT_GT(director.fov, 0.0f);
        EXPECT_LE(director.fov, director.baseFov);
      }
    }
    (director.fixedFov ? fixed : zooming)++;
  }
  // Both kinds must occur: more than 40 of the 400 shots fixed and more than 250 zooming.
  EXPECT_GT(fixed, 40);
  EXPECT_GT(zooming, 250);
}

TEST_F(CameraDirectorTest, BrokenContentNeverPutsANonFiniteNumberInTheCamera) {
  // Racing lines that did not load, and playable scene tracks whose curve
  // overflows between finite keys.
  const std::string overflowing =
      "keyframe\nposition V(3.3e38 0 0)\ntime 0\nend\n"
      "keyframe\nposition V(3.3e38 0 0)\ntime 3\nend\n"
      "keyframe\nposition V(0 0 0)\ntime 6\nend\n";
  // The probe passes isPlayable, yet its position at time 2 is not finite, so the finite checks
  // below test the director's handling rather than the track.
  KeyframeTrack probe;
  loadTrack(probe, overflowing);
  ASSERT_TRUE(isPlayable(probe));
  EXPECT_FALSE(std::isfinite(evaluate(probe, 2.0f).position.x));

  // Empty bytes leave every racing line unloaded, so the cars move on broken lines.
  for (content::RacingLine& line : racingLines()) line.loadBytes(nullptr, 0);
  fillScenes(overflowing);
  maths::seedRandom(5);
  resetRace();
  advanceCars(0);
  // Shot after shot, each placed at scene times across its keys (and past
  // them), with the cars moving on their broken lines in between.
  int scriptedShots = 0;
  for (int shot = 0; shot < 200; ++shot) {
    director.chooseFollowedCar(raceCars());
    director.nextShot();
    if (director.scripted) ++scriptedShots;
    for (float time : {0.0f, 1.0f, 2.0f, 2.5f, 4.0f, 5.5f, 6.5f}) {
      sceneTime() = time;
      // The car step varies from shot to shot, between 0 and 0.048.
      advanceCars(0.004f * (shot % 13));
      director.update();
      director.placeCamera();
      ASSERT_TRUE(isFinite(director.position)) << shot << " at " << time;
      ASSERT_TRUE(isFinite(director.forward)) << shot << " at " << time;
      ASSERT_TRUE(isFinite(director.up)) << shot << " at " << time;
      ASSERT_TRUE(std::isfinite(director.fov)) << shot << " at " << time;
      // Once a shot ends, its remaining times are skipped and the next shot begins.
      if (director.shotEnded) break;
    }
  }
  // More than 10 of the 200 shots must be scripted, so the overflowing tracks are actually played.
  EXPECT_GT(scriptedShots, 10);
}

// Wider pictures keep the vertical field and see more at the sides; narrower
// ones keep the 4 × 3 picture's horizontal field and see more above and below.
TEST(CameraProjection, KeepsTheVerticalFieldWhenWideAndTheHorizontalWhenNarrow) {
  const double kRad = 3.14159265358979323846 / 180;
  for (const float fov : {1.5f, 20.0f, 60.0f}) {
    // At 4 × 3 and wider, the field comes back unchanged and is compared exactly.
    EXPECT_EQ(verticalFovFor(fov, 4.0 / 3.0), fov);
    EXPECT_EQ(verticalFovFor(fov, 16.0 / 9.0), fov);
    EXPECT_EQ(verticalFovFor(fov, 1600.0 / 600.0), fov);
    // A picture narrower than 4 × 3 widens the vertical field: at 60° and aspect 1, tan 30° · 4/3
    // ≈ 0.770, so v = 2 · atan 0.770 ≈ 75.2°.
    for (const double aspect : {5.0 / 4.0, 1.0, 9.0 / 16.0}) {
      const double v = verticalFovFor(fov, aspect);
      EXPECT_GT(v, fov) << aspect;
      // The half width at unit distance equals the 4 × 3 picture's.
      EXPECT_NEAR(std::tan(v / 2 * kRad) * aspect, std::tan(fov / 2 * kRad) * 4 / 3, 1e-9) << aspect;
    }
  }
  EXPECT_EQ(verticalFovFor(60, 0), 60);  // no drawable: as for 4 × 3
}

}  // namespace
}  // namespace anim
