// Loading of the resources all cars share; see car_resources.h.
#include "render/car_resources.h"

#include "content/content_constants.h"
#include "content/mesh.h"
#include "data/image_jpeg.h"

namespace render {

namespace {
constexpr WheelHubs hubsFrom(const float (&h)[kWheelCount][3]) {
  return {{maths::Vec3(h[0][0], h[0][1], h[0][2]), maths::Vec3(h[1][0], h[1][1], h[1][2]),
           maths::Vec3(h[2][0], h[2][1], h[2][2]), maths::Vec3(h[3][0], h[3][1], h[3][2])}};
}
}  // namespace

const WheelHubs kWheelsA = hubsFrom(content::kWheelHubsA);
const WheelHubs kWheelsB = hubsFrom(content::kWheelHubsB);

maths::Vec3 driverOffsetFor(int bodyKind) {
  if (bodyKind == 1) return {content::kDriverOffsetX, content::kDriverOffsetYB, content::kDriverOffsetZB};
  return {content::kDriverOffsetX, content::kDriverOffsetYA, content::kDriverOffsetZA};
}

CarResources& carResources() {
  static CarResources resources;
  return resources;
}

namespace {

std::uint32_t meshList(const char* name) {
  content::Mesh mesh;
  mesh.load(name);
  return mesh.displayList;  // the list outlives the mesh object
}

}  // namespace

void loadCarResources() {
  CarResources& r = carResources();

  data::Image lightMap;
  if (data::loadJpeg("textures\\lmap.jpg", lightMap)) {
    r.lightMap.assign(lightMap.width, lightMap.height, lightMap.components(), lightMap.pixels);
  }

  r.environment.loadFaces("skybox");

  r.chrome.load("chrome.jpg");
  r.specularLevel.load("spec_level.jpg");
  r.illumination.load("illum.jpg");
  r.shadowTexture.load("sh.tga");
  r.tyreTexture.load("tr.jpg");
  r.rimTexture.load("wheel.tga");

  r.tyreList = meshList("wheel_pass0");
  r.rimList = meshList("wheel_pass1");
  r.helmetList = meshList("helm");

  static const char* const kBodies[kBodyKindCount] = {"car.ase", "car2.ase", "car3.ase"};
  static const char* const kShells[kBodyKindCount] = {"rf.ase", "rf2.ase", "rf3.ase"};
  for (int kind = 0; kind < kBodyKindCount; ++kind) {
    r.bodies[kind].load(kBodies[kind], true, true);
    r.shells[kind].load(kShells[kind], true, true);
  }

  r.wheelsA = kWheelsA;
  r.wheelsB = kWheelsB;
}

}  // namespace render
