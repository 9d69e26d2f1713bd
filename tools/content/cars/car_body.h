// The three car bodies (open-wheel single-seaters) and their reflection
// shells, built from lofted cross-sections and extruded plates in model
// units; see car_layout.h for the frame and the livery picture they map.
#pragma once

#include "kit/mesh_building.h"

namespace contentgen {

// What a triangle of a body is, which decides its texture and whether it
// belongs to the reflective shell.
enum BodyPart : int {
  kPartPaint,     // painted bodywork: tub, nose, sidepods, engine cover, airbox
  kPartWing,      // painted wing elements
  kPartEndplate,  // painted vertical plates: wing endplates, barge boards
  kPartCarbon,    // bare carbon: floor, suspension, pylons, mirrors, crash structure
  kPartInterior,  // cockpit walls and seat
  kPartIntake,    // dark air intakes
  kPartLight,     // rain light
  kPartMirror,    // mirror glass
};

// The finished body of kind 0, 1 or 2: both texture sets and normals set.
MeshBuilder buildBody(int kind);

// The painted upper skin of a body for the additive reflection pass: the
// painted bodywork (not the wings) that faces up or sideways, lifted a hair off the body,
// with normals smoothed over a wide angle so reflections flow.
MeshBuilder buildShell(const MeshBuilder& body);

}  // namespace contentgen
