// The 18 cars of the race as the program draws and hears them: each is a
// race car (its motion is the race's) with its body kind, livery, helmet,
// shadow, wheel hubs, this frame's visibility and lighting, and its engine
// sound. The cars live for the whole run in one module-wide array and take
// the race's places in anim::raceCars() when they are loaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "anim/race.h"
#include "maths/vec3.h"
#include "audio/engine_sound.h"
#include "data/texture.h"
#include "render/car_resources.h"

namespace render {

// The bounding sphere's radius before a car is loaded, and the least it
// takes after.
constexpr float kLeastBoundsRadius = 0.3f;

class Car : public anim::RaceCar {
 public:
  Car();

  // Loads the engine sound, then reads the description file `name` and sets
  // up the body, shell, wheels, pictures, shadow and helmet position. A
  // missing or short file, or a body kind outside 0 … 2, leaves the car on
  // body kind 0 with whatever the file did name.
  void load(const std::string& name);

  // Visibility against the view frustum and the light under the car, for
  // this frame's pose (car_drawing.cpp).
  void prepareFrame();

  bool visible = false;            // bounding sphere inside the view frustum this frame
  maths::Vec3 driverOffset;         // helmet position, model units
  maths::Vec3 boundsCentre{0, 0, 0};
  float boundsRadius = kLeastBoundsRadius;  // world units; at load, the body's and shell's reach
  audio::EngineSound engine;
  data::Texture livery;            // body paint
  data::Texture helmet;            // helmet paint
  std::uint32_t bodyList = 0;
  std::uint32_t shadowList = 0;
  std::uint32_t shellList = 0;
  // Coarse copies of body and shell for a car small on screen, finest
  // first; a level's cell is the larger of the two copies' cells, world units.
  std::uint32_t coarseBodyLists[kMaxCoarseLevels] = {};
  std::uint32_t coarseShellLists[kMaxCoarseLevels] = {};
  float coarseCells[kMaxCoarseLevels] = {};
  int coarseLevels = 0;
  int detailLevel = -1;             // this frame: -1 full detail, else a coarse level (see kCoarseCellPixels)
  float pixelsPerUnit = 0;          // this frame: pixels one world unit spans where the car stands
  WheelHubs wheels;                // model units, wheel order
  float cornerLight[kWheelCount] = {0, 0, 0, 0};  // light-map brightness under each corner, 0 … 1
  float centreLight = 0;           // under the centre
  maths::Vec3 lightCoord{0, 0, 0};  // light-map (u, v, 0) of the centre

  int bodyKind = 0;                // 0 … 2, from the description file
};

using CarArray = std::array<Car, anim::kCarCount>;

// The 18 cars, car 0 to car 17.
CarArray& cars();

// The six description files; car k reads file k mod 6.
extern const char* const kCarDescriptionFiles[6];

// Puts the 18 cars into the race's list, then loads car k from description
// file k mod 6 for k = 0 … 17 in order. Needs loadCarResources() first.
void loadCars();

}  // namespace render
