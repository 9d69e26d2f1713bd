// The race: 18 cars moving along the four closed racing lines at one fixed
// pace, the shuffle onto a new starting grid, and the step counter through
// which the camera measures a free shot. Nothing here draws or plays.
//
// The race state is module-wide: the four racing lines, the step counter and
// the list of the 18 cars. The list points at 18 plain RaceCar objects of its
// own until the program's cars (which derive from RaceCar) take their places.
#pragma once

#include <array>
#include <cstdint>

#include "content/racing_line.h"

namespace anim {

constexpr int kCarCount = 18;
constexpr int kRacingLineCount = 4;
// Pace of every car, in racing-line segments per second (a lap of 233
// segments takes about 78.6 s).
constexpr float kSegmentsPerSecond = 2.963f;

// Starting grid (resetRace): cars start one behind another, kGridSpacing
// segments apart, with an extra kGridExtraGap segments after one car in ten;
// the running offset starts again at 0 when it reaches kGridWrapLimit. The
// whole grid spans at most 17 × 5 = 85 segments, so after one wrap it never
// reaches the first car again: all 18 cars start on different segments, at
// least one segment apart.
constexpr int kGridSpacing = 2;
constexpr int kGridExtraGap = 3;
constexpr int kGridWrapLimit = content::kRacingLineSegments;

// The race fields of a car. The drawing car derives from it.
class RaceCar {
 public:
  virtual ~RaceCar() = default;

  // Moves the car by dt seconds: at most one segment step per call (a
  // surplus above 1 carries into later calls), counted in stepCounter() when
  // this car is the camera's target; then samples `pose` on the racing line.
  void advance(float dt);

  bool isCameraTarget = false;
  float segmentPosition = 0;  // 0 … 1 within the segment
  std::int32_t segment = 0;   // 0 … 232
  const content::RacingLine* racingLine = nullptr;
  content::RacingLineSample pose;  // the car's frame this frame
};

using RaceCarList = std::array<RaceCar*, kCarCount>;
using RacingLines = std::array<content::RacingLine, kRacingLineCount>;

// Racing-line steps taken by the camera's target car since the camera last
// reset it.
std::uint32_t& stepCounter();

// The four racing lines, "corr.ase" … "corr4.ase".
RacingLines& racingLines();
// Loads the four racing lines from the archive; false if one did not load.
bool loadRacingLines();

// The 18 cars of the race, car 0 to car 17.
RaceCarList& raceCars();

// Puts every car of `cars` on a new starting grid on `lines`: changes only
// racingLine, segment and segmentPosition.
void resetRace(const RaceCarList& cars, const RacingLines& lines);
// The same for the module-wide cars and lines.
void resetRace();

// Back to the state after construction: step counter 0, the car list on its
// own 18 cars with their construction values, racing lines untouched (tests).
void resetRaceState();

}  // namespace anim
