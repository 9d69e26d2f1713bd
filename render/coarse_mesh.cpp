// Grid vertex merging; see coarse_mesh.h.
#include "render/coarse_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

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

// Cluster numbers by grid cell, numbered in the order the cells are first
// met: an open-addressing table with room for every vertex in a cell of its
// own, kept between merges so that the bisection allocates nothing.
class CellTable {
 public:
  void reset(std::size_t vertexCount) {
    std::size_t capacity = 16;
    while (capacity < 2 * vertexCount) capacity *= 2;
    keys_.assign(capacity, kEmpty);
    clusters_.resize(capacity);
    mask_ = capacity - 1;
  }

  // The cluster of the cell `key`; a new cell takes `next` and sets `added`.
  std::int32_t find(std::uint64_t key, std::int32_t next, bool& added) {
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
    while (keys_[slot] != kEmpty) {
      if (keys_[slot] == key) {
        added = false;
        return clusters_[slot];
      }
      slot = (slot + 1) & mask_;
    }
    keys_[slot] = key;
    clusters_[slot] = next;
    added = true;
    return next;
  }

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};  // no cell key has all 64 bits set
  std::vector<std::uint64_t> keys_;
  std::vector<std::int32_t> clusters_;
  std::size_t mask_ = 0;
};

// Merges on grids of several cell sizes in turn, reusing its buffers.
class GridMerger {
 public:
  GridMerger(const CompiledMeshData& mesh, const Bounds& bounds) : mesh_(mesh), bounds_(bounds) {}

  const Merge& merge(double cell) {
    const std::size_t count = mesh_.vertices.size() / 3;
    merge_.clusterOf.resize(count);
    merge_.positions.clear();
    members_.clear();
    cells_.reset(count);
    for (std::size_t i = 0; i < count; ++i) {
      const Point p = vertexAt(mesh_, i);
      const auto next = static_cast<std::int32_t>(merge_.positions.size());
      bool added = true;
      std::int32_t cluster = next;
      if (cell > 0 && !onBounds(p, bounds_)) {
        std::uint64_t key = 0;
        for (int k = 0; k < 3; ++k) {
          const auto index = static_cast<std::uint64_t>((p[k] - bounds_.low[k]) / cell);
          key = key << 21 | (index & 0x1fffff);
        }
        cluster = cells_.find(key, next, added);
      }
      if (added) {
        merge_.positions.push_back({0, 0, 0});
        members_.push_back(0);
      }
      merge_.clusterOf[i] = cluster;
      for (int k = 0; k < 3; ++k) merge_.positions[cluster][k] += p[k];
      ++members_[cluster];
    }
    for (std::size_t c = 0; c < merge_.positions.size(); ++c) {
      for (double& v : merge_.positions[c]) v /= members_[c];
    }
    return merge_;
  }

 private:
  const CompiledMeshData& mesh_;
  const Bounds& bounds_;
  Merge merge_;
  std::vector<int> members_;
  CellTable cells_;
};

double twiceArea(const Point& a, const Point& b, const Point& c) {
  const Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const Point v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const Point n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Whether face f keeps three distinct merged corners and an area above
// `minimumTwiceArea`.
bool faceKept(const CompiledMeshData& mesh, const Merge& merge, std::size_t f, double minimumTwiceArea) {
  const std::int32_t a = merge.clusterOf[mesh.faces[3 * f]];
  const std::int32_t b = merge.clusterOf[mesh.faces[3 * f + 1]];
  const std::int32_t c = merge.clusterOf[mesh.faces[3 * f + 2]];
  if (a == b || b == c || a == c) return false;
  return twiceArea(merge.positions[a], merge.positions[b], merge.positions[c]) > minimumTwiceArea;
}

std::size_t keptFaceCount(const CompiledMeshData& mesh, const Merge& merge, double minimumTwiceArea) {
  std::size_t kept = 0;
  for (std::size_t f = 0; f < mesh.faceCount(); ++f) kept += faceKept(mesh, merge, f, minimumTwiceArea);
  return kept;
}

std::vector<std::size_t> keptFaces(const CompiledMeshData& mesh, const Merge& merge, double minimumTwiceArea) {
  std::vector<std::size_t> kept;
  for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
    if (faceKept(mesh, merge, f, minimumTwiceArea)) kept.push_back(f);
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
  GridMerger merger(fine, bounds);
  double small = 0, large = diagonal;
  for (int step = 0; step < 24; ++step) {
    const double cell = 0.5 * (small + large);
    if (keptFaceCount(fine, merger.merge(cell), minimumTwiceArea) > target) {
      small = cell;
    } else {
      large = cell;
    }
  }
  const Merge& merge = merger.merge(large);
  if (cellSize) *cellSize = static_cast<float>(large);
  return buildCoarse(fine, merge, keptFaces(fine, merge, minimumTwiceArea));
}

CompiledMeshData coarsenMeshWithCell(const CompiledMeshData& fine, float cellSize) {
  if (fine.faceCount() == 0 || fine.vertices.empty()) return fine;
  const Bounds bounds = boundsOf(fine);
  GridMerger merger(fine, bounds);
  const Merge& merge = merger.merge(cellSize);
  return buildCoarse(fine, merge, keptFaces(fine, merge, minimumTwiceAreaFor(diagonalOf(bounds))));
}

}  // namespace render
