// Compiled car meshes: the car bodies, reflection shells and shadows, read
// from a binary triangle file under "meshes\" and compiled once into a
// display list. The file (32-bit little-endian values, no header):
//   V, F, T, [T2], V vertices (x y z), F faces (3 vertex indices),
//   F texture faces (3 indices), T texture vertices (u v),
//   [F second texture faces, T2 second texture vertices (u v)],
//   F × 3 corner normals (x y z).
// The bracketed parts are present only in files read with two texture
// sets; the file does not say so, the caller does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct CompiledMeshData {
  std::vector<float> vertices;              // 3 × V
  std::vector<std::int32_t> faces;          // 3 × F
  std::vector<std::int32_t> textureFaces;   // 3 × F
  std::vector<float> textureVertices;       // 2 × T
  std::vector<std::int32_t> textureFaces2;  // 3 × F with two sets
  std::vector<float> textureVertices2;      // 2 × T2 with two sets
  std::vector<float> normals;               // 9 × F

  std::size_t faceCount() const { return faces.size() / 3; }
};

// Reads a compiled mesh file held in memory. No bytes at all is an empty
// mesh; negative counts, a file shorter than its counts say, or an index
// outside its array give false. Bytes after the normals are ignored.
bool parseCompiledMesh(const std::uint8_t* bytes, std::size_t size, bool twoTextureSets, CompiledMeshData& data);

// The distance from the model origin to the mesh's farthest vertex, model
// units (0 for an empty mesh).
float meshReach(const CompiledMeshData& data);

// The archive member for a source name: its last three characters replaced
// by "dat", prefixed with "meshes\" ("car.ase" gives "meshes\car.dat").
std::string compiledMeshMemberName(const std::string& sourceName);

// Compiles the triangles into the display list `list` (no matrix change
// inside): per corner its normal, texture coordinates (two sets go to units
// 0 and 1), then its vertex.
void compileCompiledMesh(std::uint32_t list, const CompiledMeshData& data, bool twoTextureSets);

// One coarse copy of a mesh: its display list and its merge cell's side
// (model units).
struct CoarseLevel {
  std::uint32_t list = 0;
  float cell = 0;
};

// At most this many coarse copies, each with a cell twice the one before.
constexpr int kMaxCoarseLevels = 4;

// Meshes far enough away that a coarse level's merge cell spans less than
// this many pixels on screen are drawn at that level (the coarsest such):
// what merging moved or dropped is smaller than a pixel there.
constexpr float kCoarseCellPixels = 0.5f;

// The coarsest of `count` levels (cells in world units, growing) whose cell
// spans less than kCoarseCellPixels where one world unit spans
// `pixelsPerUnit` pixels; -1 when none does.
int coarseLevelFor(const float* cells, int count, float pixelsPerUnit);

class CompiledMesh {
 public:
  virtual ~CompiledMesh() = default;

  // Reads the member for `name` and compiles it into a new display list.
  // With `withCoarse` it also compiles coarse copies (see coarse_mesh.h):
  // the first with about two thirds of the triangles, each next one with a
  // cell twice as large, while that still drops a good share of the
  // triangles. A missing or damaged member compiles an empty list. When no
  // list name can be had, `list` keeps its value.
  void load(const std::string& name, bool twoTextureSets, bool withCoarse = false);

  // Compiles the coarse copies of `data` (the triangles `list` holds).
  void addCoarseLevels(const CompiledMeshData& data, bool twoTextureSets);

  // The list to draw where one world unit spans `pixelsPerUnit` pixels, for
  // a mesh drawn at `scale` world units per model unit.
  std::uint32_t listFor(float pixelsPerUnit, float scale) const;

  std::uint32_t list = 0;  // display list; never deleted while the context lives
  CoarseLevel coarse[kMaxCoarseLevels];
  int coarseLevels = 0;    // how many of `coarse` were made
  float reach = 0;         // meshReach of what was read
};

}  // namespace render
