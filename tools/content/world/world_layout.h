// Where the scenery stands: trees in groups, the pit building, grandstands,
// the bridge and the start gantry, with the sun that lights them. Both the
// scenery meshes and the light map (whose shadows these objects cast) are
// made from this one placement.
#pragma once

#include <vector>

#include "world_math.h"

namespace contentgen::world {

// Direction from the eye toward the sun: the shared sun offset
// (content_constants.h) normalised, 12 degrees above the horizon.
V3 sunDirection();

struct TreePlacement {
  V3 base;          // foot of the trunk on the ground
  double height;    // top of the crown above the base
  double width;     // crown diameter
  int kind;         // 0 round, 1 poplar, 2 conifer, 3 spreading
  double turn;      // rotation of the crossed quads, radians
  double tint;      // brightness variation, about 1
  bool nearTrack;   // overhangs the verge: drawn in front of the cars
};

// A box that casts a shadow: an oriented rectangle on the ground raised from
// zBottom to zTop (zBottom > ground for bridges and gantries).
struct ShadowBox {
  V2 centre;
  V2 axis;  // unit direction of the long side
  double halfLength, halfWidth;
  double zBottom, zTop;
};

// A grandstand follows the track: one section per few units of arc length.
struct StandSection {
  V2 front0, front1;  // front edge (toward the track), left to right seen from the track
  V2 outward;         // unit vector from the front edge away from the track
  double depth;       // from front to back
  double baseZ;       // ground under the stand
  double height;      // of the highest row above baseZ
};

struct Grandstand {
  std::vector<StandSection> sections;
  bool fenced;  // a catch fence in front of it
};

struct Layout {
  std::vector<TreePlacement> trees;
  std::vector<Grandstand> stands;
  // Pit building along the pit lane.
  std::vector<StandSection> pitBuilding;  // depth/height as a plain block
  // Bridge over the track and start gantry: arc length of the crossing.
  double bridgeArc = 0;
  double gantryArc = 0;
  std::vector<ShadowBox> shadowBoxes;
};

const Layout& layout();

}  // namespace contentgen::world
