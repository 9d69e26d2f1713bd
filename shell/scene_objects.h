// The process-wide scene objects a saver run fills once while loading and
// nothing reloads or releases while it runs.
#pragma once

#include <cstdint>

#include "content/mesh.h"
#include "data/texture.h"

namespace shell {

struct SceneObjects {
  content::Mesh skyMesh;           // "skydome", lives for the run
  std::uint32_t skyList = 0;       // its display list
  data::Texture skyTexture;        // "skydome.jpg"
  std::uint32_t snapshotTexture = 0;  // 512 × 512 RGB, the last view of the old race
};

SceneObjects& sceneObjects();

}  // namespace shell
