// Static mesh reader: any bytes are read or rejected without going out of
// bounds, and every index of an accepted mesh points into its array.
#include <cstddef>
#include <cstdint>

#include "content/mesh.h"

namespace {

void requireBelow(const std::vector<std::uint32_t>& indices, std::size_t limit) {
  for (std::uint32_t i : indices) {
    if (i >= limit) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  content::MeshData mesh;
  if (!content::parseMesh(bytes, size, mesh)) return 0;
  const std::size_t corners = mesh.faces.size();
  if (corners % 3 != 0 || mesh.vertices.size() % 3 != 0) __builtin_trap();
  requireBelow(mesh.faces, mesh.vertices.size() / 3);
  for (const content::MeshChannel& channel : mesh.channels) {
    if (channel.uv.empty()) continue;
    if (channel.indices.size() != corners) __builtin_trap();
    requireBelow(channel.indices, channel.uv.size() / 2);
  }
  if (!mesh.colours.empty()) {
    if (mesh.colourIndices.size() != corners) __builtin_trap();
    requireBelow(mesh.colourIndices, mesh.colours.size() / 3);
  }
  if (mesh.normalsPresent && mesh.normals.size() != corners * 3) __builtin_trap();
  return 0;
}
