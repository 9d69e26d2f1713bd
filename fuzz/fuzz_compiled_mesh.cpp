// Compiled car mesh reader: the first byte says whether the file carries two
// texture sets, the rest is the file. Accepted meshes index only inside
// their arrays.
#include <cstddef>
#include <cstdint>

#include "render/compiled_mesh.h"

namespace {

void requireInside(const std::vector<std::int32_t>& indices, std::size_t limit) {
  for (std::int32_t i : indices) {
    if (i < 0 || std::size_t(i) >= limit) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const bool twoSets = bytes[0] & 1;
  render::CompiledMeshData mesh;
  if (!render::parseCompiledMesh(bytes + 1, size - 1, twoSets, mesh)) return 0;
  const std::size_t corners = mesh.faces.size();
  requireInside(mesh.faces, mesh.vertices.size() / 3);
  if (mesh.textureFaces.size() != corners || mesh.normals.size() != corners * 3) __builtin_trap();
  requireInside(mesh.textureFaces, mesh.textureVertices.size() / 2);
  if (twoSets) {
    if (mesh.textureFaces2.size() != corners) __builtin_trap();
    requireInside(mesh.textureFaces2, mesh.textureVertices2.size() / 2);
  }
  return 0;
}
