// Car set-up from the description files; see car.h.
#include "render/car.h"

#include <algorithm>

#include "data/data_file.h"
#include "data/load_stop.h"
#include "render/car_description.h"
#include "render/car_drawing.h"

namespace render {

const char* const kCarDescriptionFiles[6] = {"vcl\\f.txt",    "vcl\\b.txt",      "vcl\\green.txt",
                                             "vcl\\blue.txt", "vcl\\orange.txt", "vcl\\yellow.txt"};

Car::Car() : driverOffset(driverOffsetFor(0)), wheels(kWheelsA) {}

void Car::load(const std::string& name) {
  engine.load();

  data::DataFile file;
  file.open(name);  // a missing member reads as an empty file
  const CarDescription description = parseCarDescription(file);
  file.release();

  const CarResources& resources = carResources();
  bodyKind = description.bodyKind;
  bodyList = resources.bodies[bodyKind].list;
  shellList = resources.shells[bodyKind].list;
  const CompiledMesh& body = resources.bodies[bodyKind];
  const CompiledMesh& shell = resources.shells[bodyKind];
  coarseLevels = std::min(body.coarseLevels, shell.coarseLevels);
  for (int k = 0; k < coarseLevels; ++k) {
    coarseBodyLists[k] = body.coarse[k].list;
    coarseShellLists[k] = shell.coarse[k].list;
    coarseCells[k] = std::max(body.coarse[k].cell, shell.coarse[k].cell) * kCarScale;
  }
  wheels = bodyKind == 1 ? resources.wheelsB : resources.wheelsA;
  // The sphere holds the whole body and shell (wings and wheels lie within
  // their reach), so that a car is culled only once no part of it can show.
  const float reach = std::max(resources.bodies[bodyKind].reach, resources.shells[bodyKind].reach);
  boundsRadius = std::max(kLeastBoundsRadius, reach * kCarScale);

  // An empty name means the line was missing: nothing to load.
  if (!description.livery.empty()) livery.load(description.livery);
  if (!description.helmet.empty()) helmet.load(description.helmet);
  if (!description.shadowMesh.empty()) {
    CompiledMesh shadow;
    shadow.load(description.shadowMesh, false);
    shadowList = shadow.list;
  }

  driverOffset = driverOffsetFor(bodyKind);
}

CarArray& cars() {
  static CarArray all;
  return all;
}

void loadCars() {
  CarArray& all = cars();
  anim::RaceCarList& race = anim::raceCars();
  for (int k = 0; k < anim::kCarCount; ++k) race[k] = &all[k];
  for (int k = 0; k < anim::kCarCount; ++k) {
    if (data::loadStopRequested()) return;
    all[k].load(kCarDescriptionFiles[k % 6]);
  }
}

}  // namespace render
