// Loading of the resources all cars share; see car_resources.h.
#include "render/car_resources.h"

#include <string>
#include <vector>

#include "content/content_constants.h"
#include "content/mesh.h"
#include "data/data_file.h"
#include "data/image_jpeg.h"
#include "data/load_problems.h"
#include "data/texture.h"
#include "gfx/render_state.h"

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

const char kLightMapName[] = "lmap.jpg";

// The triangles of a static mesh as a compiled mesh's, for its coarse
// copies: false when it lacks texture coordinates or normals to carry over.
bool asCompiledMesh(const content::MeshData& mesh, CompiledMeshData& out) {
  if (mesh.channels.empty() || mesh.channels[0].indices.empty() || !mesh.normalsPresent) return false;
  out.vertices = mesh.vertices;
  out.faces.assign(mesh.faces.begin(), mesh.faces.end());
  out.textureVertices = mesh.channels[0].uv;
  out.textureFaces.assign(mesh.channels[0].indices.begin(), mesh.channels[0].indices.end());
  if (mesh.channels.size() > 1 && !mesh.channels[1].indices.empty()) {
    out.textureVertices2 = mesh.channels[1].uv;
    out.textureFaces2.assign(mesh.channels[1].indices.begin(), mesh.channels[1].indices.end());
  }
  out.normals = mesh.normals;
  return true;
}

// A wheel or helmet mesh: compiled as any static mesh (a missing or damaged
// member gives an empty list, a damaged one noted), plus coarse copies.
void loadPartMesh(const char* name, CompiledMesh& part) {
  data::DataFile file;
  const std::string member = std::string("meshes\\") + name + ".dat";
  const bool read = file.open(member);  // a missing member is noted by the read
  content::MeshData data;
  std::string why;
  if (!content::parseMesh(file.data(), file.size(), data, &why)) {
    data = content::MeshData{};
    if (read) data::loadProblems().memberUndecodable(member, why);
  }
  file.release();
  part.list = content::compileMesh(data);
  CompiledMeshData triangles;
  if (asCompiledMesh(data, triangles)) part.addCoarseLevels(triangles, !triangles.textureFaces2.empty());
}

}  // namespace

void loadCarResources() {
  CarResources& r = carResources();

  // The light map is the landscape's second texture, loaded by now: its
  // pixels are read back from that texture rather than decoded a second
  // time. Without it, the picture is decoded here; a missing one leaves the
  // cars fully lit.
  data::TextureManager& textures = data::textureManager();
  const std::uint32_t lightTexture = textures.contains(kLightMapName) ? textures.entry(kLightMapName) : 0;
  std::vector<std::uint8_t> lightPixels;
  int lightWidth = 0, lightHeight = 0;
  if (gfx::readTexture2D(lightTexture, lightWidth, lightHeight, lightPixels)) {
    r.lightMap.assign(lightWidth, lightHeight, 3, lightPixels);
  } else {
    data::Image lightMap;
    if (data::loadJpeg(std::string("textures\\") + kLightMapName, lightMap)) {
      r.lightMap.assign(lightMap.width, lightMap.height, lightMap.components(), lightMap.pixels);
    }
  }

  r.environment.loadFaces("skybox");

  r.chrome.load("chrome.jpg");
  r.specularLevel.load("spec_level.jpg");
  r.illumination.load("illum.jpg");
  r.shadowTexture.load("sh.tga");
  r.tyreTexture.load("tr.jpg");
  r.rimTexture.load("wheel.tga");

  loadPartMesh("wheel_pass0", r.tyres);
  loadPartMesh("wheel_pass1", r.rims);
  loadPartMesh("helm", r.helmet);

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
