// The kerbs of the built track are closed against what lies beside them:
// where a kerb's edge is left open, the ground far below shows through as a
// line of grass along it in every frame.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/composition_script.h"
#include "content/mesh.h"
#include "world_archive.h"

namespace {

using Point = std::array<float, 3>;
using Edge = std::pair<Point, Point>;  // ordered low to high

Point vertexAt(const content::MeshData& mesh, std::uint32_t index) {
  return {mesh.vertices[3 * index], mesh.vertices[3 * index + 1], mesh.vertices[3 * index + 2]};
}

class WorldTrack : public world_test::BuiltArchive {
 protected:
  // Every piece of a mesh series ("kerb01", "kerb02", ...), parsed.
  static std::vector<content::MeshData> series(const std::string& prefix) {
    std::vector<content::MeshData> pieces;
    for (int i = 1;; ++i) {
      const std::string name = content::collectNames(prefix, i).back();
      const std::vector<std::uint8_t> bytes = member("meshes\\" + name + ".dat");
      if (bytes.empty()) break;
      content::MeshData mesh;
      EXPECT_TRUE(content::parseMesh(bytes.data(), bytes.size(), mesh)) << name;
      pieces.push_back(std::move(mesh));
    }
    return pieces;
  }
};

// The positions of every vertex of a series.
std::set<Point> positions(const std::vector<content::MeshData>& pieces) {
  std::set<Point> out;
  for (const content::MeshData& mesh : pieces)
    for (std::uint32_t v = 0; v < mesh.vertices.size() / 3; ++v) out.insert(vertexAt(mesh, v));
  return out;
}

// The edges of a series that belong to one triangle only, by position, so
// that the pieces' own vertex numbering does not matter.
std::vector<Edge> openEdges(const std::vector<content::MeshData>& pieces) {
  std::map<Edge, int> uses;
  for (const content::MeshData& mesh : pieces)
    for (std::size_t f = 0; f + 2 < mesh.faces.size(); f += 3)
      for (int k = 0; k < 3; ++k) {
        const Point a = vertexAt(mesh, mesh.faces[f + k]), b = vertexAt(mesh, mesh.faces[f + (k + 1) % 3]);
        ++uses[a < b ? Edge{a, b} : Edge{b, a}];
      }
  std::vector<Edge> open;
  for (const auto& [edge, count] : uses)
    if (count == 1) open.push_back(edge);
  return open;
}

std::set<std::pair<float, float>> groundPoints(const std::set<Point>& points) {
  std::set<std::pair<float, float>> out;
  for (const Point& p : points) out.insert({p[0], p[1]});
  return out;
}

TEST_F(WorldTrack, KerbsMeetTheAsphaltAndTheGravelWithoutAGap) {
  const std::vector<content::MeshData> kerbs = series("kerb"), gravel = series("gravel");
  ASSERT_FALSE(kerbs.empty());
  ASSERT_FALSE(gravel.empty());
  const std::set<Point> asphalt = positions(series("track")), kerbPoints = positions(kerbs);
  const std::set<std::pair<float, float>> asphaltGround = groundPoints(asphalt), kerbGround = groundPoints(kerbPoints);

  // A kerb edge along the asphalt's edge lies on it, vertex for vertex (the
  // upright end of a kerb's side, where a kerb begins, stands below it).
  int alongAsphalt = 0, offAsphalt = 0;
  std::ostringstream firstOff;
  for (const auto& [a, b] : openEdges(kerbs)) {
    if (!asphaltGround.count({a[0], a[1]}) || !asphaltGround.count({b[0], b[1]})) continue;
    if (a[0] == b[0] && a[1] == b[1]) continue;
    ++alongAsphalt;
    if (asphalt.count(a) && asphalt.count(b)) continue;
    if (offAsphalt++ == 0) firstOff << "the first at (" << a[0] << ", " << a[1] << ", " << a[2] << ")";
  }
  EXPECT_EQ(offAsphalt, 0) << "kerb edges beside the asphalt but not on it; " << firstOff.str();
  // The gravel's edge under a kerb is met by the kerb's side, reaching down
  // to it exactly.
  int underKerb = 0, unmet = 0;
  std::ostringstream firstUnmet;
  for (const auto& [a, b] : openEdges(gravel)) {
    for (const Point& p : {a, b}) {
      if (!kerbGround.count({p[0], p[1]})) continue;
      ++underKerb;
      if (kerbPoints.count(p)) continue;
      if (unmet++ == 0) firstUnmet << "the first at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
  }
  EXPECT_EQ(unmet, 0) << "gravel edges under a kerb that its side does not reach; " << firstUnmet.str();
  EXPECT_GT(alongAsphalt, 100);
  EXPECT_GT(underKerb, 100);
}

}  // namespace
