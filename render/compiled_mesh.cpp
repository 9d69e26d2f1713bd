// Compiled car meshes; see compiled_mesh.h. Counts are checked against the
// bytes left before anything is allocated, and every index against the
// array it points into, so a damaged file is rejected whole.
#include "render/compiled_mesh.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include "data/byte_reader.h"
#include "data/data_file.h"
#include "data/load_problems.h"
#include "gfx/gl_extensions.h"
#include "gfx/render_state.h"
#include "render/coarse_mesh.h"

namespace render {
namespace {

// The share of a body's or shell's triangles its coarse copy keeps.
constexpr double kCoarseTriangleShare = 2.0 / 3.0;
// A coarser level is worth its display list only when it keeps at most this
// share of the level before.
constexpr double kLeastDropPerLevel = 0.75;

// The byte check comes before the resize, so a huge count from a damaged file fails without
// allocating anything.
bool readFloats(data::ByteReader& in, std::vector<float>& out, std::int64_t count) {
  if (!in.has(static_cast<std::uint64_t>(count) * 4)) return false;
  out.resize(static_cast<std::size_t>(count));
  return in.floats(out.data(), out.size());
}

// Reads count indices, each of which must lie in [0, limit).
bool readIndices(data::ByteReader& in, std::vector<std::int32_t>& out, std::int64_t count, std::int32_t limit) {
  if (!in.has(static_cast<std::uint64_t>(count) * 4)) return false;
  out.resize(static_cast<std::size_t>(count));
  if (!in.integers(out.data(), out.size())) return false;
  // Every index is checked here, so the compile step can use faces and texture faces as array
  // offsets without further checks.
  for (std::int32_t index : out) {
    if (index < 0 || index >= limit) return false;
  }
  return true;
}

}  // namespace

bool parseCompiledMesh(const std::uint8_t* bytes, std::size_t size, bool twoTextureSets, CompiledMeshData& data) {
  // Clearing first means nothing from an earlier mesh survives. On false, `data` may still hold
  // the parts read so far, which is why callers reset it.
  data = CompiledMeshData{};
  if (size == 0) return true;  // a missing member: every count stays 0
  data::ByteReader in(bytes, size);
  std::int32_t vertexCount = 0, faceCount = 0, textureCount = 0, textureCount2 = 0;
  if (!in.i32(vertexCount) || !in.i32(faceCount) || !in.i32(textureCount)) return false;
  if (twoTextureSets && !in.i32(textureCount2)) return false;
  // textureCount2 stays 0 when only one set is read, so it passes this check.
  if (vertexCount < 0 || faceCount < 0 || textureCount < 0 || textureCount2 < 0) return false;

  // Widened to 64 bits: a face count of 1,000,000,000 gives 3,000,000,000 corners, which would
  // overflow 32 bits.
  const std::int64_t corners = static_cast<std::int64_t>(faceCount) * 3;
  // The reads follow the file's order. Faces are checked against vertexCount, and texture faces
  // against textureCount.
  if (!readFloats(in, data.vertices, static_cast<std::int64_t>(vertexCount) * 3) ||
      !readIndices(in, data.faces, corners, vertexCount) ||
      !readIndices(in, data.textureFaces, corners, textureCount) ||
      !readFloats(in, data.textureVertices, static_cast<std::int64_t>(textureCount) * 2)) {
    return false;
  }
  if (twoTextureSets && (!readIndices(in, data.textureFaces2, corners, textureCount2) ||
                         !readFloats(in, data.textureVertices2, static_cast<std::int64_t>(textureCount2) * 2))) {
    return false;
  }
  // Three normal components per corner, so nine floats per face.
  return readFloats(in, data.normals, corners * 3);
}

std::string compiledMeshMemberName(const std::string& sourceName) {
  // A name shorter than three characters keeps nothing: "ab" gives "meshes\dat".
  const std::string::size_type keep = sourceName.size() >= 3 ? sourceName.size() - 3 : 0;
  return "meshes\\" + sourceName.substr(0, keep) + "dat";
}

void compileCompiledMesh(std::uint32_t list, const CompiledMeshData& data, bool twoTextureSets) {
  // Two sets need the multitexture entry point; without it the first set
  // still goes out as the ordinary texture coordinate.
  const auto multiTexCoord = gfx::glExtensions().glMultiTexCoord2fARB;
  // Falls back to one set when the entry point is missing or the second set is empty.
  const bool twoSets = twoTextureSets && multiTexCoord != nullptr && !data.textureFaces2.empty();
  gfx::selectMatrix(gfx::MatrixStack::ModelView);
  gfx::pushMatrix();
  gfx::loadIdentity();
  glNewList(list, GL_COMPILE);
  glBegin(GL_TRIANGLES);
  // faces.size() is three per face, and the parse guaranteed that normals and texture faces have a
  // matching entry per corner.
  for (std::size_t corner = 0; corner < data.faces.size(); ++corner) {
    const float* normal = &data.normals[3 * corner];
    glNormal3f(normal[0], normal[1], normal[2]);
    const float* uv = &data.textureVertices[2 * static_cast<std::size_t>(data.textureFaces[corner])];
    if (twoSets) {
      const float* uv2 = &data.textureVertices2[2 * static_cast<std::size_t>(data.textureFaces2[corner])];
      multiTexCoord(GL_TEXTURE0_ARB, uv[0], uv[1]);
      multiTexCoord(GL_TEXTURE1_ARB, uv2[0], uv2[1]);
    } else {
      glTexCoord2f(uv[0], uv[1]);
    }
    const float* position = &data.vertices[3 * static_cast<std::size_t>(data.faces[corner])];
    glVertex3f(position[0], position[1], position[2]);
  }
  glEnd();
  glEndList();
  gfx::popMatrix();
  glFinish();
}

float meshReach(const CompiledMeshData& data) {
  float farthest = 0;
  // The test `k + 2 < size` skips a trailing partial vertex. Squared distances are compared so
  // that only one square root is taken.
  for (std::size_t k = 0; k + 2 < data.vertices.size(); k += 3) {
    const float x = data.vertices[k], y = data.vertices[k + 1], z = data.vertices[k + 2];
    farthest = std::max(farthest, x * x + y * y + z * z);
  }
  return std::sqrt(farthest);
}

void CompiledMesh::load(const std::string& name, bool twoTextureSets, bool withCoarse) {
  data::DataFile file;
  const std::string member = compiledMeshMemberName(name);
  const bool read = file.open(member);  // a missing member is noted by the read
  CompiledMeshData data;
  // A present but empty member is reported as "empty". A missing one also has size 0, but the
  // parse accepts it as an empty mesh and the read has already noted it.
  if (read && file.size() == 0) {
    data::loadProblems().memberUndecodable(member, "empty");
  } else if (!parseCompiledMesh(file.data(), file.size(), twoTextureSets, data)) {
    data = CompiledMeshData{};
    data::loadProblems().memberUndecodable(member, "damaged: its counts, indices and length do not agree");
  }
  file.release();
  // Set before the list is requested, so reach is updated even when no list name can be had.
  reach = meshReach(data);

  const GLuint newList = glGenLists(1);
  // Returning here leaves list, coarse and coarseLevels as they were.
  if (newList == 0) return;
  compileCompiledMesh(newList, data, twoTextureSets);
  list = newList;
  coarseLevels = 0;
  if (withCoarse) addCoarseLevels(data, twoTextureSets);
}

void CompiledMesh::addCoarseLevels(const CompiledMeshData& data, bool twoTextureSets) {
  // For example, with 900 faces and a first copy of 600, 600 ≤ 675 is accepted. If the copy at
  // twice the cell has 500, then 500 > 0.75 × 600 = 450, and the loop stops. An empty mesh gives
  // cell 0 and no levels.
  coarseLevels = 0;
  float cell = 0;
  CompiledMeshData copy = coarsenMesh(data, kCoarseTriangleShare, &cell);
  std::size_t before = data.faceCount();
  while (coarseLevels < kMaxCoarseLevels && cell > 0 &&
         static_cast<double>(copy.faceCount()) <= kLeastDropPerLevel * static_cast<double>(before)) {
    const GLuint coarseList = glGenLists(1);
    // Levels compiled so far are kept.
    if (coarseList == 0) return;
    compileCompiledMesh(coarseList, copy, twoTextureSets);
    coarse[coarseLevels++] = {coarseList, cell};
    before = copy.faceCount();
    cell *= 2;
    // Each copy is merged from the full mesh, not from the previous copy.
    copy = coarsenMeshWithCell(data, cell);
  }
}

std::uint32_t CompiledMesh::listFor(float pixelsPerUnit, float scale) const {
  float cells[kMaxCoarseLevels];
  // Cells are converted from model units to world units for the current draw scale.
  for (int k = 0; k < coarseLevels; ++k) cells[k] = coarse[k].cell * scale;
  const int level = coarseLevelFor(cells, coarseLevels, pixelsPerUnit);
  return level < 0 ? list : coarse[level].list;
}

int coarseLevelFor(const float* cells, int count, float pixelsPerUnit) {
  int level = -1;
  for (int k = 0; k < count; ++k) {
    // Cells grow, so the last level that passes is the coarsest one. For example, cells 0.01 and
    // 0.02 at 30 pixels per unit span 0.3 and 0.6 pixels, which gives level 0.
    if (cells[k] > 0 && cells[k] * pixelsPerUnit < kCoarseCellPixels) level = k;
  }
  return level;
}

}  // namespace render
