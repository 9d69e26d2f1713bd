// Ground-level helpers shared by the terrain, the track and the light map:
// light-map coordinates of a ground point, the tiling coordinates of ground
// textures, and the sun shading baked into the ground.
#pragma once

#include "world_math.h"

namespace contentgen::world {

// Brightness of the ground: ambient sky light plus the sun's share, which a
// level surface receives in full (kAmbientLight + kDirectLight).
constexpr double kAmbientLight = 0.56;
constexpr double kDirectLight = 0.38;
// Repeats of the ground textures across the light map's height.
constexpr int kGroundTile = 64;

// (u, v) of the light map at a ground point: 0..1 across its rectangle.
V2 lightMapCoord(double x, double y);
// Coordinates for ground textures: one unit per light-map height, which the
// ground techniques multiply by kGroundTile.
V2 groundTextureCoord(double x, double y);
// Brightness of ground with the given normal in the sun, without shadows.
double sunShade(V3 normal);

}  // namespace contentgen::world
