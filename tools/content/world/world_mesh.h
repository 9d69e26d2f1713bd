// Building static meshes for the scenery: a builder that collects vertices
// with one or two texture coordinate sets and a baked colour each, and a
// series writer that splits a large object (terrain, track, forest) into
// numbered meshes by area, so that the saver can cull them piece by piece.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/content_kit.h"
#include "world_math.h"

namespace contentgen::world {

class MeshBuilder {
 public:
  // `channels` is 0, 1 or 2 texture coordinate sets; `colours` bakes a colour
  // per vertex (the scenery is drawn unlit, so this is its lighting).
  MeshBuilder(int channels, bool colours) : channels_(channels), colours_(colours) {}

  std::uint32_t vertex(V3 p, V2 uv0 = {}, V2 uv1 = {}, V3 colour = {1, 1, 1});
  // Counter-clockwise seen from the side that is drawn.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { faces_.push_back({a, b, c}); }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A flat quad with its own four vertices (corners counter-clockwise), texture
  // coordinates (0,0) (1,0) (1,1) (0,1) scaled by uvScale, one colour.
  void flatQuad(V3 a, V3 b, V3 c, V3 d, V2 uvMin, V2 uvMax, V3 colour);

  bool empty() const { return faces_.empty(); }
  StaticMesh build() const;

 private:
  int channels_;
  bool colours_;
  std::vector<V3> positions_;
  std::vector<V2> uv0_, uv1_;
  std::vector<V3> colourValues_;
  std::vector<Tri> faces_;
};

// Writes "meshes\NAME.dat".
void writeMesh(Output& out, const std::string& name, const MeshBuilder& mesh);

// Pieces of one kind of scenery keyed by area cell; written as PREFIX01,
// PREFIX02, ... in key order (empty pieces are dropped), which is the series a
// composition script gathers with "collect PREFIX N".
class MeshSeries {
 public:
  MeshSeries(int channels, bool colours, double cellSize)
      : channels_(channels), colours_(colours), cellSize_(cellSize) {}
  // The piece for the cell holding the point (x, y).
  MeshBuilder& at(double x, double y);
  // Writes the pieces; returns how many were written.
  int write(Output& out, const std::string& prefix) const;

 private:
  int channels_;
  bool colours_;
  double cellSize_;
  std::map<std::pair<int, int>, MeshBuilder> pieces_;
};

// The member name of piece i (1-based) of a series, as the script spells it.
std::string seriesName(const std::string& prefix, int i);

}  // namespace contentgen::world
