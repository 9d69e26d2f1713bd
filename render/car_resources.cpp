// Loading of the resources all cars share; see car_resources.h.
#include "render/car_resources.h"

#include "content/content_constants.h"
#include "content/mesh.h"
#include "data/image_jpeg.h"

namespace render {

const WheelHubs kWheelsA = {{
    {165.022f, 331.336f, 71.487f},
    {-168.752f, 331.336f, 71.487f},
    {162.779f, -345.997f, 73.917f},
    {-161.661f, -345.997f, 73.917f},
}};

const WheelHubs kWheelsB = {{
    {158.922f, 337.24f, 72.724f},
    {-159.85f, 337.24f, 72.724f},
    {156.956f, -349.112f, 73.103f},
    {-156.062f, -349.112f, 73.103f},
}};

anim::Vec3 driverOffsetFor(int bodyKind) {
  if (bodyKind == 1) return {0.0388f, content::kDriverOffsetYB, 133.1917f};
  return {0.0388f, content::kDriverOffsetYA, 129.1917f};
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
    r.bodies[kind].load(kBodies[kind], true);
    r.shells[kind].load(kShells[kind], true);
  }

  r.wheelsA = kWheelsA;
  r.wheelsB = kWheelsB;
}

}  // namespace render
