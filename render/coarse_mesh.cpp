// Grid vertex merging; see coarse_mesh.h.
#include "render/coarse_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace render {
namespace {

using Point = std::array<double, 3>;

struct Bounds {
  Point low{}, high{};
};

Point vertexAt(const CompiledMeshData& mesh, std::size_t i) {
  return {mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]};
}

Bounds boundsOf(const CompiledMeshData& mesh) {
  Bounds b;
  const std::size_t count = mesh.vertices.size() / 3;
  b.low = b.high = vertexAt(mesh, 0);
  for (std::size_t i = 1; i < count; ++i) {
    const Point p = vertexAt(mesh, i);
    for (int k = 0; k < 3; ++k) {
      b.low[k] = std::min(b.low[k], p[k]);
      b.high[k] = std::max(b.high[k], p[k]);
    }
  }
  return b;
}

bool onBounds(const Point& p, const Bounds& b) {
  for (int k = 0; k < 3; ++k) {
    if (p[k] == b.low[k] || p[k] == b.high[k]) return true;
  }
  return false;
}

// Which merged vertex each vertex becomes, and where the merged ones sit.
struct Merge {
  std::vector<std::int32_t> clusterOf;
  std::vector<Point> positions;
};

Merge mergeOnGrid(const CompiledMeshData& mesh, const Bounds& bounds, double cell) {
  const std::size_t count = mesh.vertices.size() / 3;
  Merge merge;
  merge.clusterOf.resize(count);
  std::vector<int> members;
  std::unordered_map<std::uint64_t, std::int32_t> cells;
  for (std::size_t i = 0; i < count; ++i) {
    const Point p = vertexAt(mesh, i);
    std::int32_t cluster;
    if (cell <= 0 || onBounds(p, bounds)) {
      cluster = static_cast<std::int32_t>(merge.positions.size());
      merge.positions.push_back({0, 0, 0});
      members.push_back(0);
    } else {
      std::uint64_t key = 0;
      for (int k = 0; k < 3; ++k) {
        const auto index = static_cast<std::uint64_t>((p[k] - bounds.low[k]) / cell);
        key = key << 21 | (index & 0x1fffff);
      }
      const auto found = cells.emplace(key, static_cast<std::int32_t>(merge.positions.size()));
      if (found.second) {
        merge.positions.push_back({0, 0, 0});
        members.push_back(0);
      }
      cluster = found.first->second;
    }
    merge.clusterOf[i] = cluster;
    for (int k = 0; k < 3; ++k) merge.positions[cluster][k] += p[k];
    ++members[cluster];
  }
  for (std::size_t c = 0; c < merge.positions.size(); ++c) {
    for (double& v : merge.positions[c]) v /= members[c];
  }
  return merge;
}

double twiceArea(const Point& a, const Point& b, const Point& c) {
  const Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const Point v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const Point n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// The faces (indices into mesh.faces / 3) that keep three distinct merged
// corners and an area above `minimumTwiceArea`.
std::vector<std::size_t> keptFaces(const CompiledMeshData& mesh, const Merge& merge, double minimumTwiceArea) {
  std::vector<std::size_t> kept;
  for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
    const std::int32_t a = merge.clusterOf[mesh.faces[3 * f]];
    const std::int32_t b = merge.clusterOf[mesh.faces[3 * f + 1]];
    const std::int32_t c = merge.clusterOf[mesh.faces[3 * f + 2]];
    if (a == b || b == c || a == c) continue;
    if (twiceArea(merge.positions[a], merge.positions[b], merge.positions[c]) <= minimumTwiceArea) continue;
    kept.push_back(f);
  }
  return kept;
}

// The merged vertices and the triangles left by one cell size.
CompiledMeshData buildCoarse(const CompiledMeshData& fine, const Merge& merge, const std::vector<std::size_t>& kept) {
  CompiledMeshData coarse;
  coarse.textureVertices = fine.textureVertices;
  coarse.textureVertices2 = fine.textureVertices2;
  for (const Point& p : merge.positions) {
    for (double v : p) coarse.vertices.push_back(static_cast<float>(v));
  }
  const bool twoSets = !fine.textureFaces2.empty();
  for (std::size_t f : kept) {
    for (std::size_t corner = 3 * f; corner < 3 * f + 3; ++corner) {
      coarse.faces.push_back(merge.clusterOf[fine.faces[corner]]);
      coarse.textureFaces.push_back(fine.textureFaces[corner]);
      if (twoSets) coarse.textureFaces2.push_back(fine.textureFaces2[corner]);
      for (int k = 0; k < 3; ++k) coarse.normals.push_back(fine.normals[3 * corner + k]);
    }
  }
  return coarse;
}

double diagonalOf(const Bounds& bounds) {
  double diagonal = 0;
  for (int k = 0; k < 3; ++k) diagonal += (bounds.high[k] - bounds.low[k]) * (bounds.high[k] - bounds.low[k]);
  return std::sqrt(diagonal);
}

// Triangles this small against the mesh's size are dropped as flat.
double minimumTwiceAreaFor(double diagonal) { return 1e-9 * diagonal * diagonal; }

}  // namespace

CompiledMeshData coarsenMesh(const CompiledMeshData& fine, double keptTriangleShare, float* cellSize) {
  if (cellSize) *cellSize = 0;
  if (fine.faceCount() == 0 || fine.vertices.empty()) return fine;
  const Bounds bounds = boundsOf(fine);
  const double diagonal = diagonalOf(bounds);
  const double minimumTwiceArea = minimumTwiceAreaFor(diagonal);
  const auto target = static_cast<std::size_t>(keptTriangleShare * static_cast<double>(fine.faceCount()));

  // The smallest cell that leaves no more than the target: fewer triangles
  // as the cell grows, near enough for a bisection.
  double small = 0, large = diagonal;
  for (int step = 0; step < 24; ++step) {
    const double cell = 0.5 * (small + large);
    if (keptFaces(fine, mergeOnGrid(fine, bounds, cell), minimumTwiceArea).size() > target) {
      small = cell;
    } else {
      large = cell;
    }
  }
  const Merge merge = mergeOnGrid(fine, bounds, large);
  if (cellSize) *cellSize = static_cast<float>(large);
  return buildCoarse(fine, merge, keptFaces(fine, merge, minimumTwiceArea));
}

CompiledMeshData coarsenMeshWithCell(const CompiledMeshData& fine, float cellSize) {
  if (fine.faceCount() == 0 || fine.vertices.empty()) return fine;
  const Bounds bounds = boundsOf(fine);
  const Merge merge = mergeOnGrid(fine, bounds, cellSize);
  return buildCoarse(fine, merge, keptFaces(fine, merge, minimumTwiceAreaFor(diagonalOf(bounds))));
}

}  // namespace render
