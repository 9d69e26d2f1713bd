// Static mesh files; see mesh.h. Every count is checked against the bytes
// left before an array is allocated, and every index that will be sent to
// GL is checked against its array, so a damaged file is rejected whole.
#include "content/mesh.h"

#include <GL/gl.h>

#include "maths/frustum.h"
#include "maths/interpolation.h"
#include "data/byte_reader.h"
#include "data/data_file.h"
#include "data/load_problems.h"
#include "gfx/gl_extensions.h"
#include "gfx/render_state.h"

namespace content {
namespace {

bool readFloats(data::ByteReader& in, std::vector<float>& out, std::uint64_t count) {
  if (!in.has(count * 4)) return false;
  out.resize(count);
  return in.floats(out.data(), out.size());
}

bool readIndices(data::ByteReader& in, std::vector<std::uint32_t>& out, std::uint64_t count) {
  if (!in.has(count * 4)) return false;
  out.resize(count);
  return in.integers(out.data(), out.size());
}

// True when every index is below `limit`; otherwise notes that one is not.
bool allBelow(const std::vector<std::uint32_t>& indices, std::uint64_t limit, bool& outOfRange) {
  for (std::uint32_t index : indices) {
    if (index >= limit) {
      outOfRange = true;
      return false;
    }
  }
  return true;
}

// One texture channel: T, then when T > 0 its (u, v) pairs and face indices.
// Channels past the second are stepped over and not kept.
bool readChannel(data::ByteReader& in, std::uint32_t faceCount, bool keep, MeshData& data, bool& outOfRange) {
  std::uint32_t count = 0;
  if (!in.u32(count)) return false;
  MeshChannel channel;
  if (count > 0) {
    if (!keep) return in.skip(static_cast<std::uint64_t>(count) * 8 + static_cast<std::uint64_t>(faceCount) * 12);
    if (!readFloats(in, channel.uv, static_cast<std::uint64_t>(count) * 2) ||
        !readIndices(in, channel.indices, static_cast<std::uint64_t>(faceCount) * 3) ||
        !allBelow(channel.indices, count, outOfRange)) {
      return false;
    }
  }
  if (keep) data.channels.push_back(std::move(channel));
  return true;
}

// Turns each stored normal by minus the object's rotation into model space.
void rotateNormals(MeshData& data) {
  const float degrees = data.rotationAngle / 3.14159f * 180.0f;
  for (std::size_t i = 0; i + 2 < data.normals.size(); i += 3) {
    maths::Vec3 n{data.normals[i], data.normals[i + 1], data.normals[i + 2]};
    maths::rotateAboutAxis(n, data.rotationAxis, degrees);
    data.normals[i] = n.x;
    data.normals[i + 1] = n.y;
    data.normals[i + 2] = n.z;
  }
}

// The reading proper; on failure `outOfRange` tells an index beyond its
// array from data that ends before its counts do.
bool readMesh(const std::uint8_t* bytes, std::size_t size, MeshData& data, bool& outOfRange) {
  data = MeshData{};
  data::ByteReader in(bytes, size);
  float position[3];
  float axis[3];
  std::uint32_t vertexCount = 0, faceCount = 0, normalsFlag = 0, coloursFlag = 0;
  if (!in.floats(position, 3) || !in.floats(axis, 3) || !in.f32(data.rotationAngle) || !in.u32(vertexCount) ||
      !in.u32(faceCount) || !in.u32(data.channelCount) || !in.u32(normalsFlag) || !in.u32(coloursFlag)) {
    return false;
  }
  data.rotationAxis = {axis[0], axis[1], axis[2]};
  data.normalsPresent = normalsFlag != 0;
  data.coloursPresent = coloursFlag != 0;

  if (!readFloats(in, data.vertices, static_cast<std::uint64_t>(vertexCount) * 3) ||
      !readIndices(in, data.faces, static_cast<std::uint64_t>(faceCount) * 3) ||
      !allBelow(data.faces, vertexCount, outOfRange)) {
    return false;
  }
  for (std::uint32_t c = 0; c < data.channelCount; ++c) {
    if (!readChannel(in, faceCount, c < 2, data, outOfRange)) return false;
  }
  if (data.coloursPresent) {
    std::uint32_t colourCount = 0;
    if (!in.u32(colourCount)) return false;
    if (colourCount > 0 &&
        (!readFloats(in, data.colours, static_cast<std::uint64_t>(colourCount) * 3) ||
         !readIndices(in, data.colourIndices, static_cast<std::uint64_t>(faceCount) * 3) ||
         !allBelow(data.colourIndices, colourCount, outOfRange))) {
      return false;
    }
  }
  if (data.normalsPresent && !readFloats(in, data.normals, static_cast<std::uint64_t>(faceCount) * 9)) return false;
  float box[6];
  if (!in.floats(box, 6)) return false;
  data.boundsMin = {box[0], box[1], box[2]};
  data.boundsMax = {box[3], box[4], box[5]};
  rotateNormals(data);
  return true;
}

}  // namespace

bool parseMesh(const std::uint8_t* bytes, std::size_t size, MeshData& data, std::string* why) {
  bool outOfRange = false;
  if (readMesh(bytes, size, data, outOfRange)) return true;
  if (why) *why = size == 0 ? "empty" : outOfRange ? "an index beyond its array" : "shorter than its counts say";
  return false;
}

std::uint32_t compileMesh(const MeshData& data) {
  const GLuint list = glGenLists(1);
  if (list == 0) return 0;
  const auto multiTexCoord = gfx::glExtensions().glMultiTexCoord2fvARB;
  // Two channels need the multitexture entry point; without it channel 0
  // still goes out as the ordinary texture coordinate.
  const bool twoChannels = data.channelCount > 1 && multiTexCoord != nullptr;
  const MeshChannel* first = data.channels.size() > 0 && !data.channels[0].uv.empty() ? &data.channels[0] : nullptr;
  const MeshChannel* second = data.channels.size() > 1 && !data.channels[1].uv.empty() ? &data.channels[1] : nullptr;
  const bool colours = data.coloursPresent && !data.colours.empty();

  gfx::selectMatrix(gfx::MatrixStack::ModelView);
  gfx::pushMatrix();
  gfx::loadIdentity();
  glNewList(list, GL_COMPILE);
  glBegin(GL_TRIANGLES);
  for (std::size_t corner = 0; corner < data.faces.size(); ++corner) {
    if (twoChannels) {
      if (first) multiTexCoord(GL_TEXTURE0_ARB, &first->uv[2 * first->indices[corner]]);
      if (second) multiTexCoord(GL_TEXTURE1_ARB, &second->uv[2 * second->indices[corner]]);
    } else if (first) {
      glTexCoord2fv(&first->uv[2 * first->indices[corner]]);
    }
    if (colours) glColor3fv(&data.colours[3 * data.colourIndices[corner]]);
    if (data.normalsPresent) glNormal3fv(&data.normals[3 * corner]);
    glVertex3fv(&data.vertices[3 * data.faces[corner]]);
  }
  glEnd();
  glEndList();
  gfx::popMatrix();
  glFinish();
  return list;
}

void Mesh::load(const std::string& name) {
  data::DataFile file;
  const std::string member = "meshes\\" + name + ".dat";
  const bool read = file.open(member);  // a missing member is noted by the read
  MeshData data;
  std::string why;
  if (!parseMesh(file.data(), file.size(), data, &why)) {
    data = MeshData{};
    if (read) data::loadProblems().memberUndecodable(member, why);
  }
  file.release();

  bounds[0] = data.boundsMin;
  bounds[1] = data.boundsMax;
  halfSize = maths::scale(maths::subtract(bounds[1], bounds[0]), 0.5f);
  center = maths::add(bounds[0], halfSize);
  displayList = compileMesh(data);
}

void Mesh::draw() const {
  if (maths::viewFrustum().boxVisible(center, halfSize)) glCallList(displayList);
}

}  // namespace content
