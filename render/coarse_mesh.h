// A coarse copy of a compiled mesh for cars small on screen: vertices merged
// on a grid, sized so that about a given share of the triangles is left.
// Each merged vertex sits at the mean of the vertices it stands for; the
// vertices on the mesh's bounding box stay where they are, so the copy has
// the same bounds. Triangles whose corners merge, or that lose their area,
// are dropped; the others keep their corners' texture coordinates (both
// sets) and normals.
#pragma once

#include "render/compiled_mesh.h"

namespace render {

// Built once at load time. An empty mesh gives an empty mesh. `cellSize`,
// when given, receives the grid's cell side (model units): no vertex moves
// farther than a cell's diagonal.
CompiledMeshData coarsenMesh(const CompiledMeshData& fine, double keptTriangleShare, float* cellSize = nullptr);

// The copy merged on a grid of the given cell side (model units): a coarser
// level of detail than coarsenMesh gave, with a larger cell.
CompiledMeshData coarsenMeshWithCell(const CompiledMeshData& fine, float cellSize);

}  // namespace render
