// Static meshes from "meshes\" + name + ".dat": the sky dome, wheels, the
// helmet and the scenery. The file is what a modelling exporter writes for
// one object (all 32-bit little-endian values):
//   position x y z, rotation axis x y z, rotation angle (radians),
//   V, F, M (texture channels), N (normals present), Q (colours present),
//   V vertices (x y z), F faces (three vertex indices),
//   per channel: T, then when T > 0: T (u v) and F × 3 texture indices,
//   when Q: K, then when K > 0: K (r g b) and F × 3 colour indices,
//   when N: F × 3 normals (x y z), then bounds min x y z, max x y z.
// Parsing is separate from compiling the triangles into a display list, so
// the reader runs without a GL context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "maths/vec3.h"

namespace content {

// One texture channel: T (u, v) pairs and three indices per face.
struct MeshChannel {
  std::vector<float> uv;                // 2 × T
  std::vector<std::uint32_t> indices;   // 3 × F when T > 0, else empty
};

// A mesh file as read, normals already turned into model space.
struct MeshData {
  maths::Vec3 rotationAxis{0, 0, 0};
  float rotationAngle = 0;                  // radians
  std::vector<float> vertices;              // 3 × V
  std::vector<std::uint32_t> faces;         // 3 × F
  std::uint32_t channelCount = 0;           // M; only the first two are kept
  std::vector<MeshChannel> channels;        // min(M, 2)
  bool coloursPresent = false;              // Q ≠ 0
  std::vector<float> colours;               // 3 × K
  std::vector<std::uint32_t> colourIndices; // 3 × F when K > 0
  bool normalsPresent = false;              // N ≠ 0
  std::vector<float> normals;               // 9 × F: three corners per face
  maths::Vec3 boundsMin{0, 0, 0};
  maths::Vec3 boundsMax{0, 0, 0};

  std::size_t faceCount() const { return faces.size() / 3; }
};

// Reads a mesh file held in memory. False when the file is shorter than its
// counts say or an index that would be used lies outside its array; `data`
// is then unspecified and `why`, when given, says which in a few words.
// Bytes after the bounding box are ignored.
bool parseMesh(const std::uint8_t* bytes, std::size_t size, MeshData& data, std::string* why = nullptr);

// Compiles the triangles into a new display list (no matrix change inside)
// and returns its name. Two channels go to texture units 0 and 1, one as the
// ordinary texture coordinate; colours and normals are sent when present.
std::uint32_t compileMesh(const MeshData& data);

class Mesh {
 public:
  virtual ~Mesh() = default;

  // Reads "meshes\" + name + ".dat" and compiles it. A missing or damaged
  // member gives an empty display list and a zero bounding box; a damaged
  // one is noted in the load-problems record.
  void load(const std::string& name);

  // Calls the display list when the box is inside the view frustum.
  void draw() const;

  maths::Vec3 bounds[2] = {{0, 0, 0}, {0, 0, 0}};  // min, max as stored
  maths::Vec3 center{0, 0, 0};                      // min + halfSize
  maths::Vec3 halfSize{0, 0, 0};                    // (max − min) / 2
  std::uint32_t displayList = 0;
};

}  // namespace content
