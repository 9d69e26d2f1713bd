// The circuit: its centreline (straights and arcs, closed), the ground it
// lies on, its corners, and the four racing lines the cars follow. Every
// other part of the world (terrain, track meshes, scenery, light map,
// racing-line files) is placed from this one description.
//
// World units: a car is about 0.75 long; the track is 2.6 wide; +Z is up.
#pragma once

#include <array>
#include <vector>

#include "world_math.h"

namespace contentgen::world {

constexpr int kLineSegments = 233;      // points per racing line
constexpr double kTrackHalfWidth = 1.3;  // centreline to the edge of the asphalt
constexpr double kKerbWidth = 0.45;      // kerb strip beyond the asphalt edge
constexpr double kKerbRise = 0.034;      // kerb height at its outer edge
constexpr double kGravelBelowTrack = 0.05;  // the gravel traps' surface
constexpr double kGroundBelowTrack = 0.12;  // the levelled ground beside the track
constexpr double kSampleStep = 0.5;      // spacing of the dense centreline samples

struct TrackSample {
  double s = 0;          // arc length along the centreline
  V2 pos;                // centreline point
  V2 dir;                // unit direction of travel
  V2 left;               // unit vector to the left of travel
  double curvature = 0;  // 1/radius, positive turning left
  double z = 0;          // height of the track surface
};

// A corner of the circuit: where the centreline bends more than a sweeper.
struct Corner {
  double sStart = 0, sEnd = 0;  // arc length span of the bend
  double sApex = 0;             // middle of the bend
  double radius = 0;            // tightest radius in the span
  int turn = 0;                 // +1 left-hander, -1 right-hander
};

// One point of a racing line file.
struct LinePoint {
  V3 pos;
  float steering = 0;  // degrees, stored sign (see writeRacingLines)
};

class Circuit {
 public:
  static const Circuit& get();

  double lapLength() const { return length_; }
  const std::vector<TrackSample>& samples() const { return samples_; }
  // The centreline at arc length s (wrapped into the lap), interpolated.
  TrackSample at(double s) const;
  double wrap(double s) const;
  // Signed arc length from a to b, the shorter way round.
  double delta(double a, double b) const;

  struct Nearest {
    double s = 0;         // arc length of the nearest centreline point
    double lateral = 0;   // signed offset, positive to the left of travel
    double distance = 0;  // unsigned distance to the centreline
  };
  Nearest nearest(V2 p) const;

  const std::vector<Corner>& corners() const { return corners_; }
  // Arc length of the start/finish line.
  double startLine() const { return startLine_; }
  // Side of the pit lane: +1 left of travel, -1 right.
  int pitSide() const { return -1; }

  // How far from the centreline the ground is kept level with the track on
  // each side at s (asphalt, kerbs, run-off and the pit lane).
  double levelWidth(double s, int side) const;
  // Lateral offsets of the gravel trap beside s on each side (0 when none).
  double gravelWidth(double s, int side) const;
  // Lateral offset of the barrier at s on each side.
  double barrierOffset(double s, int side) const;
  // Whether a kerb lies along the edge at s on the given side.
  bool kerbAt(double s, int side) const;

  // The four racing lines, 233 points each, point i of every line at the
  // same distance along the lap.
  const std::array<std::vector<LinePoint>, 4>& racingLines() const { return lines_; }
  // The lateral offset of racing line k at arc length s.
  double lineOffset(int k, double s) const;

 private:
  Circuit();
  void layOut();
  void findCorners();
  void buildRacingLines();

  double length_ = 0;
  std::vector<TrackSample> samples_;
  std::vector<Corner> corners_;
  std::vector<std::array<double, 4>> offsets_;  // per sample, per line
  std::vector<double> pointArcs_;
  std::array<std::vector<LinePoint>, 4> lines_;
  double startLine_ = 0, pitStart_ = 0, pitEnd_ = 0;
  // Acceleration grid for nearest(): sample indices by 10-unit cell.
  double gridX0_ = 0, gridY0_ = 0;
  int gridW_ = 0, gridH_ = 0;
  std::vector<std::vector<int>> grid_;
};

// Rolling ground before the track is cut into it (hills rise toward the
// horizon, away from the light map's rectangle).
double naturalHeight(double x, double y);
// The ground as built: the natural ground, levelled to the track near it.
double groundHeight(double x, double y);

}  // namespace contentgen::world
