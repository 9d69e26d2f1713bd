// What all 18 cars share: the ground light map, the shadow, illumination,
// tyre, rim, chrome and specular pictures, the reflection cube map, the
// display lists of the wheel passes and the helmet, the compiled bodies and
// reflection shells of the three body kinds, and the two sets of wheel hub
// positions. Loaded once, before any car.
#pragma once

#include <array>
#include <cstdint>

#include "maths/vec3.h"
#include "data/texture.h"
#include "render/car_description.h"
#include "render/car_geometry.h"
#include "render/compiled_mesh.h"
#include "render/light_map.h"

namespace render {

using WheelHubs = std::array<maths::Vec3, kWheelCount>;

// Wheel hub positions in model units (x right, y forward, z up), in wheel
// order: right front, left front, right rear, left rear.
extern const WheelHubs kWheelsA;  // body kinds 0 and 2
extern const WheelHubs kWheelsB;  // body kind 1

// The helmet's position in model units for a body kind (0 … 2; anything
// else is treated as kind 0).
maths::Vec3 driverOffsetFor(int bodyKind);

class CarResources {
 public:
  virtual ~CarResources() = default;

  LightMap lightMap;               // "textures\lmap.jpg"
  data::Texture shadowTexture;     // "sh.tga"
  data::Texture illumination;      // "illum.jpg"
  data::Texture tyreTexture;       // "tr.jpg"
  data::Texture rimTexture;        // "wheel.tga"
  data::Texture chrome;            // "chrome.jpg"
  data::Texture specularLevel;     // "spec_level.jpg"
  data::CubeMap environment;       // "skybox"
  // With coarse copies for cars far away; drawn inside a car, so their
  // reach goes unused.
  CompiledMesh tyres;              // mesh "wheel_pass0"
  CompiledMesh rims;               // mesh "wheel_pass1"
  CompiledMesh helmet;             // mesh "helm"
  std::array<CompiledMesh, kBodyKindCount> bodies;  // "car.ase", "car2.ase", "car3.ase"
  std::array<CompiledMesh, kBodyKindCount> shells;  // "rf.ase", "rf2.ase", "rf3.ase"
  WheelHubs wheelsA = kWheelsA;
  WheelHubs wheelsB = kWheelsB;
};

// The one instance.
CarResources& carResources();

// Fills carResources() from the archive; needs the GL context and the
// extension loader. Missing pieces stay empty (a missing light map leaves
// the cars fully lit).
void loadCarResources();

}  // namespace render
