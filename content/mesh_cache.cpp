// Meshes loaded once per name; see mesh_cache.h.
#include "content/mesh_cache.h"

namespace content {

const Mesh& MeshCache::mesh(const std::string& name) {
  const auto found = meshes_.find(name);
  if (found != meshes_.end()) return found->second;
  Mesh& mesh = meshes_[name];
  mesh.load(name);
  return mesh;
}

}  // namespace content
