// The coarse copy of a mesh for cars small on screen: fewer triangles, the
// same bounds, no degenerate triangles, the same texture sets.
#include "render/coarse_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace render {
namespace {

// A closed, squashed lat-long sphere (a car-like 4 × 2 × 1 box of a shape)
// with `rings` × `segments` quads, two texture sets and corner normals.
CompiledMeshData sphere(int rings, int segments) {
  CompiledMeshData mesh;
  auto vertex = [&](int ring, int segment) {
    if (ring == 0) return 0;
    if (ring == rings) return 1 + (rings - 1) * segments;
    return 1 + (ring - 1) * segments + segment % segments;
  };
  const double pi = std::acos(-1.0);
  auto addVertex = [&](double theta, double phi) {
    mesh.vertices.push_back(static_cast<float>(2.0 * std::sin(theta) * std::cos(phi)));
    mesh.vertices.push_back(static_cast<float>(1.0 * std::sin(theta) * std::sin(phi)));
    mesh.vertices.push_back(static_cast<float>(0.5 * std::cos(theta)));
    mesh.textureVertices.push_back(static_cast<float>(phi / (2 * pi)));
    mesh.textureVertices.push_back(static_cast<float>(theta / pi));
    mesh.textureVertices2.push_back(static_cast<float>(std::cos(phi)));
    mesh.textureVertices2.push_back(static_cast<float>(std::sin(phi)));
  };
  addVertex(0, 0);
  for (int ring = 1; ring < rings; ++ring) {
    for (int segment = 0; segment < segments; ++segment) addVertex(pi * ring / rings, 2 * pi * segment / segments);
  }
  addVertex(pi, 0);
  auto addFace = [&](int a, int b, int c) {
    for (int v : {a, b, c}) {
      mesh.faces.push_back(v);
      mesh.textureFaces.push_back(v);
      mesh.textureFaces2.push_back(v);
      for (int k = 0; k < 3; ++k) mesh.normals.push_back(mesh.vertices[3 * v + k]);
    }
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int segment = 0; segment < segments; ++segment) {
      const int a = vertex(ring, segment), b = vertex(ring, segment + 1);
      const int c = vertex(ring + 1, segment), d = vertex(ring + 1, segment + 1);
      if (ring > 0) addFace(a, c, b);
      if (ring < rings - 1) addFace(b, c, d);
    }
  }
  return mesh;
}

using Box = std::array<float, 6>;  // low x y z, high x y z

// How far the farthest used coarse vertex lies from its nearest fine vertex.
float largestMove(const CompiledMeshData& coarse, const CompiledMeshData& fine) {
  float largest = 0;
  for (std::int32_t v : coarse.faces) {
    float nearest = 1e30f;
    for (std::size_t w = 0; w < fine.vertices.size(); w += 3) {
      float d = 0;
      for (int k = 0; k < 3; ++k) {
        const float e = coarse.vertices[3 * v + k] - fine.vertices[w + k];
        d += e * e;
      }
      nearest = std::min(nearest, d);
    }
    largest = std::max(largest, std::sqrt(nearest));
  }
  return largest;
}

// The bounds of the vertices the faces use.
Box usedBounds(const CompiledMeshData& mesh) {
  Box box{1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
  for (std::int32_t v : mesh.faces) {
    for (int k = 0; k < 3; ++k) {
      box[k] = std::min(box[k], mesh.vertices[3 * v + k]);
      box[3 + k] = std::max(box[3 + k], mesh.vertices[3 * v + k]);
    }
  }
  return box;
}

TEST(CoarseMesh, KeepsAboutTheAskedShareWithTheSameBoundsAndTextureSets) {
  for (double share : {2.0 / 3.0, 0.4}) {
    SCOPED_TRACE(share);
    const CompiledMeshData fine = sphere(30, 60);
    float cell = 0;
    const CompiledMeshData coarse = coarsenMesh(fine, share, &cell);

    EXPECT_LE(coarse.faceCount(), share * fine.faceCount());
    EXPECT_GE(coarse.faceCount(), (share - 0.15) * fine.faceCount());
    const Box fineBox = usedBounds(fine), coarseBox = usedBounds(coarse);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(coarseBox[k], fineBox[k], 1e-6f) << "bound " << k;

    // Every array a compiled list reads, as long as the faces need; both
    // texture sets are still there, with the same coordinates.
    ASSERT_EQ(coarse.textureFaces.size(), coarse.faces.size());
    ASSERT_EQ(coarse.textureFaces2.size(), coarse.faces.size());
    ASSERT_EQ(coarse.normals.size(), 3 * coarse.faces.size());
    EXPECT_EQ(coarse.textureVertices, fine.textureVertices);
    EXPECT_EQ(coarse.textureVertices2, fine.textureVertices2);
    for (std::int32_t v : coarse.faces) ASSERT_LT(3u * v + 2, coarse.vertices.size());

    // A merged vertex stands for vertices within one cell of it: the detail
    // lost is no larger than a cell, which decides when a car may use it.
    ASSERT_GT(cell, 0.0f);
    EXPECT_LE(largestMove(coarse, fine), cell * std::sqrt(3.0f));

    for (std::size_t f = 0; f < coarse.faceCount(); ++f) {
      const std::int32_t* corner = &coarse.faces[3 * f];
      ASSERT_TRUE(corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2]) << "face " << f;
      float p[3][3];
      for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) p[i][k] = coarse.vertices[3 * corner[i] + k];
      }
      const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
      const float w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
      const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      ASSERT_GT(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1e-6f) << "face " << f << " has no area";
    }
  }
}

// Coarser levels: each doubled cell leaves fewer triangles, and neither a
// vertex nor the bounds move farther than its own cell's diagonal (a level
// so coarse that a bounding vertex's triangles all fold loses that vertex).
TEST(CoarseMesh, ADoubledCellGivesACoarserLevelWithinItsCell) {
  const CompiledMeshData fine = sphere(40, 80);
  float cell = 0;
  CompiledMeshData previous = coarsenMesh(fine, 2.0 / 3.0, &cell);
  ASSERT_GT(cell, 0.0f);
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    cell *= 2;
    const CompiledMeshData coarse = coarsenMeshWithCell(fine, cell);
    EXPECT_LT(coarse.faceCount(), previous.faceCount() * 3 / 4);
    EXPECT_GT(coarse.faceCount(), 0u);
    const Box fineBox = usedBounds(fine), coarseBox = usedBounds(coarse);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(coarseBox[k], fineBox[k], cell * std::sqrt(3.0f)) << "bound " << k;
    EXPECT_LE(largestMove(coarse, fine), cell * std::sqrt(3.0f));
    EXPECT_EQ(coarse.textureFaces2.size(), coarse.faces.size());
    previous = coarse;
  }
  EXPECT_EQ(coarsenMeshWithCell(CompiledMeshData{}, 1.0f).faceCount(), 0u);
}

TEST(CoarseMesh, AMeshWithOneTextureSetOrNoneStaysSo) {
  CompiledMeshData fine = sphere(12, 24);
  fine.textureFaces2.clear();
  fine.textureVertices2.clear();
  const CompiledMeshData coarse = coarsenMesh(fine, 2.0 / 3.0);
  EXPECT_LT(coarse.faceCount(), fine.faceCount());
  EXPECT_TRUE(coarse.textureFaces2.empty());
  EXPECT_EQ(coarse.textureFaces.size(), coarse.faces.size());
  EXPECT_EQ(coarsenMesh(CompiledMeshData{}, 2.0 / 3.0).faceCount(), 0u);
}

}  // namespace
}  // namespace render
