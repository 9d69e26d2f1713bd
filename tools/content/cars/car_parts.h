// The meshes every car shares: the tyre (with the dark inner dish seen
// through the spokes), the rim disc, the helmet, and the shadow quads laid
// under each body kind.
#pragma once

#include "kit/mesh_building.h"

namespace contentgen {

// Tyre and rim are authored as a left wheel: axle along X through the
// origin, outer face toward −X. The renderer turns the right wheels round.
MeshBuilder buildTyre();
MeshBuilder buildRim();

// Helmet with its origin at the neck; texture set 0 is the helmet paint
// (u around from the back, v up), set 1 the same for the gloss mask.
MeshBuilder buildHelmet();
// Elevation of the helmet's lower edge seen from its centre, in degrees.
constexpr float kHelmetLowestElevation = -48.0f;

// The silhouette rectangle a shadow covers, in model units, and the slot of
// "sh.tga" (one column per body kind) it maps.
constexpr float kShadowHalfWidth = 260.0f;
constexpr float kShadowMinY = -620.0f;
constexpr float kShadowMaxY = 680.0f;
constexpr int kShadowSlotWidth = 128;
constexpr int kShadowWidth = 512;
constexpr int kShadowHeight = 256;
// Shadows are drawn at 0.003 rather than the body's 0.0011 per unit.
constexpr float kShadowUnitsPerModelUnit = 0.0011f / 0.003f;

MeshBuilder buildShadow(int kind);

}  // namespace contentgen
