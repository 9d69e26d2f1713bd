// Static mesh building for the scenery; see world_mesh.h.
#include "world_mesh.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace contentgen::world {

namespace {
// Collects scenery geometry in doubles inside MeshBuilder and converts it to a float StaticMesh
// only in build, which writeMesh then encodes into a file. MeshSeries sorts builders by the square
// area cell that holds the point passed to at. It creates each builder on first use with the
// series' channel and colour settings. write then emits the non-empty pieces in map key order
// under 1-based, zero-padded names.
Vec3f toFloat(V3 v) { return {float(v.x), float(v.y), float(v.z)}; }
Vec2f toFloat(V2 v) { return {float(v.x), float(v.y)}; }
}  // namespace

// Every call appends to all four per-vertex arrays together, so the returned index selects the
// same vertex in positions, both texture sets and colours.
std::uint32_t MeshBuilder::vertex(V3 p, V2 uv0, V2 uv1, V3 colour) {
  positions_.push_back(p);
  uv0_.push_back(uv0);
  uv1_.push_back(uv1);
  colourValues_.push_back(colour);
  return static_cast<std::uint32_t>(positions_.size() - 1);
}

// a takes uvMin and c takes uvMax, while b and d mix their components. The second texture set
// stays at zero.
void MeshBuilder::flatQuad(V3 a, V3 b, V3 c, V3 d, V2 uvMin, V2 uvMax, V3 colour) {
  const std::uint32_t i0 = vertex(a, {uvMin.x, uvMin.y}, {}, colour);
  const std::uint32_t i1 = vertex(b, {uvMax.x, uvMin.y}, {}, colour);
  const std::uint32_t i2 = vertex(c, {uvMax.x, uvMax.y}, {}, colour);
  const std::uint32_t i3 = vertex(d, {uvMin.x, uvMax.y}, {}, colour);
  quad(i0, i1, i2, i3);
}

StaticMesh MeshBuilder::build() const {
  StaticMesh mesh;
  mesh.vertices.reserve(positions_.size());
  for (const V3& p : positions_) mesh.vertices.push_back(toFloat(p));
  mesh.faces = faces_;
  // Only the first channels_ texture sets are emitted. Every channel and the colour set reuse the
  // position faces, which is valid because the per-vertex arrays stay aligned.
  for (int c = 0; c < channels_; ++c) {
    StaticMesh::Channel channel;
    const std::vector<V2>& uv = c == 0 ? uv0_ : uv1_;
    channel.uv.reserve(uv.size());
    for (const V2& t : uv) channel.uv.push_back(toFloat(t));
    channel.faces = faces_;
    mesh.channels.push_back(std::move(channel));
  }
  if (colours_) {
    mesh.hasColours = true;
    for (const V3& c : colourValues_) mesh.colours.push_back(toFloat(c));
    mesh.colourFaces = faces_;
  }
  return mesh;
}

void writeMesh(Output& out, const std::string& name, const MeshBuilder& mesh) {
  out.write("meshes\\" + name + ".dat", encodeStaticMesh(mesh.build()));
}

MeshBuilder& MeshSeries::at(double x, double y) {
  // floor keeps negative coordinates in their own cell. With a cell size of 50, x = -10 maps to
  // -1, whereas truncation would put it in cell 0 beside x = 10.
  const std::pair<int, int> key{static_cast<int>(std::floor(x / cellSize_)),
                                static_cast<int>(std::floor(y / cellSize_))};
  auto it = pieces_.find(key);
  if (it == pieces_.end()) it = pieces_.emplace(key, MeshBuilder(channels_, colours_)).first;
  return it->second;
}

std::string seriesName(const std::string& prefix, int i) {
  char suffix[16];
  // One-digit numbers get a leading zero: 7 becomes "07" and 12 stays "12".
  std::snprintf(suffix, sizeof suffix, i < 10 ? "0%d" : "%d", i);
  return prefix + suffix;
}

int MeshSeries::write(Output& out, const std::string& prefix) const {
  int count = 0;
  // The map visits cells in ascending (x, y) key order, so the numbering is repeatable. count
  // advances only for pieces that are written, which keeps the names contiguous.
  for (const auto& piece : pieces_) {
    if (piece.second.empty()) continue;
    writeMesh(out, seriesName(prefix, ++count), piece.second);
  }
  // A series that produced no faces throws instead of returning 0.
  if (count == 0) throw std::runtime_error("empty mesh series " + prefix);
  return count;
}

}  // namespace contentgen::world
