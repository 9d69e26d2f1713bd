// Car motion along the racing lines and the starting grid.
#include "anim/race.h"

#include "maths/random.h"

namespace anim {
namespace {

std::uint32_t gStepCounter = 0;
RacingLines gRacingLines;
std::array<RaceCar, kCarCount> gOwnCars;

// Points each slot at the matching own car; resetRaceState calls it again to undo any
// replacements.
RaceCarList ownCarList() {
  RaceCarList list{};
  for (int i = 0; i < kCarCount; ++i) list[i] = &gOwnCars[i];
  return list;
}

RaceCarList gRaceCars = ownCarList();

}  // namespace

std::uint32_t& stepCounter() { return gStepCounter; }
RacingLines& racingLines() { return gRacingLines; }
RaceCarList& raceCars() { return gRaceCars; }

bool loadRacingLines() {
  static const char* const kNames[kRacingLineCount] = {"corr.ase", "corr2.ase", "corr3.ase", "corr4.ase"};
  bool all = true;
  // load comes before && so one failed line does not stop the others from loading.
  for (int i = 0; i < kRacingLineCount; ++i) all = gRacingLines[i].load(kNames[i]) && all;
  return all;
}

void RaceCar::advance(float dt) {
  segmentPosition += dt * kSegmentsPerSecond;
  // Strictly above 1: dt = 0.5 adds 1.48, so 0.3 becomes 1.78, then 0.78 one segment on; a surplus
  // past 2 still moves only one segment.
  if (segmentPosition > 1) {
    segmentPosition -= 1;
    segment += 1;
    if (isCameraTarget) gStepCounter += 1;
  }
  // Any segment at or above the count, stepped into or set elsewhere, goes back to 0.
  if (segment >= content::kRacingLineSegments) segment = 0;
  if (racingLine != nullptr) racingLine->sample(pose, segment, segmentPosition);
}

void resetRace(const RaceCarList& cars, const RacingLines& lines) {
  bool taken[kCarCount] = {};
  // 0 to 220; a draw of exactly 1 gives 220.
  int offset = static_cast<int>(maths::unitRandom() * 220);
  for (int turn = 0; turn < kCarCount; ++turn) {
    int j;
    do {
      // The draw spans −0.1 to 17.9 and truncates toward zero to 0 … 17; it repeats until an
      // unplaced car turns up.
      j = static_cast<int>(maths::unitRandom() * 18 - 0.1f);
    } while (taken[j]);
    taken[j] = true;
    RaceCar& car = *cars[j];
    // Times 3.9 truncates to 0 … 3, one of the four lines.
    car.racingLine = &lines[static_cast<int>(maths::unitRandom() * 3.9f)];
    car.segmentPosition = maths::unitRandom() * 0.4f + 0.3f;
    car.segment = offset;
    if (maths::unitRandom() > 0.9f) offset += kGridExtraGap;
    offset += kGridSpacing;
    if (offset >= kGridWrapLimit) offset = 0;
  }
}

void resetRace() { resetRace(gRaceCars, gRacingLines); }

void resetRaceState() {
  gStepCounter = 0;
  for (RaceCar& car : gOwnCars) car = RaceCar();
  gRaceCars = ownCarList();
}

}  // namespace anim
