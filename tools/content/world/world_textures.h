// Names of the landscape's texture members (below "textures\"), shared by
// the texture painter and the techniques that use them, and the invented
// advertisers whose boards line the circuit.
#pragma once

#include <array>

#include "world_paint.h"

namespace contentgen::world {

constexpr const char* kGrassTexture = "grass.jpg";
constexpr const char* kAsphaltTexture = "asphalt.jpg";
constexpr const char* kKerbTexture = "kerb.jpg";
constexpr const char* kGravelTexture = "gravel.jpg";
constexpr const char* kConcreteTexture = "concrete.jpg";
constexpr const char* kArmcoTexture = "armco.jpg";
constexpr const char* kTyresTexture = "tyres.jpg";
constexpr const char* kCrowdTexture = "crowd.jpg";
constexpr const char* kRoofTexture = "roof.jpg";
constexpr const char* kGarageTexture = "garages.jpg";
constexpr const char* kWindowsTexture = "windows.jpg";
constexpr const char* kAdvertTexture = "adverts.jpg";
constexpr const char* kTreeTexture = "trees.tga";
constexpr const char* kFenceTexture = "fence.tga";
constexpr const char* kGlassTexture = "glass.tga";
constexpr const char* kSteelTexture = "steel.jpg";
constexpr const char* kLightsTexture = "lights.jpg";
constexpr const char* kLightMapTexture = "lmap.jpg";

// The advert atlas holds one board per row, kAdvertCount rows of equal height.
constexpr int kAdvertCount = 8;
struct Advert {
  const char* name;
  Rgb background;
  Rgb ink;
};
const std::array<Advert, kAdvertCount>& adverts();

}  // namespace contentgen::world
