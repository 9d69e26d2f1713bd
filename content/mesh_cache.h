// Meshes read and compiled once per name however often the composition
// scripts refer to them. A Mesh is its bounding box and a display-list name,
// so every reference holds a copy and draws the one list.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "content/mesh.h"

namespace content {

class MeshCache {
 public:
  virtual ~MeshCache() = default;

  // The mesh "meshes\" + name + ".dat", loaded on the first request for
  // that name (a missing or damaged member: an empty mesh, as Mesh::load).
  const Mesh& mesh(const std::string& name);

  // How many meshes have been loaded.
  std::size_t size() const { return meshes_.size(); }

 private:
  std::unordered_map<std::string, Mesh> meshes_;
};

}  // namespace content
