// Shared pieces of the content generator; see content_kit.h.
#include "content_kit.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "data/jpeg_writer.h"

namespace contentgen {

namespace fs = std::filesystem;

// Creates the root folder and any missing parents at construction, so every later write lands
// under an existing root.
Output::Output(std::string root) : root_(std::move(root)) { fs::create_directories(root_); }

void Output::write(const std::string& member, const Bytes& bytes) {
  std::string relative = member;
  // Member names use backslashes; turning them into forward slashes lets std::filesystem split
  // "textures\tr.jpg" into the folder "textures" and the file "tr.jpg" on every platform.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const fs::path path = fs::path(root_) / relative;
  fs::create_directories(path.parent_path());
  // Truncates any existing file, so rerunning the generator replaces members rather than appending
  // to them.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Checks once after the write, so a failed open or a short write both raise an error naming the
  // full path.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void Output::writeText(const std::string& member, const std::string& text) {
  write(member, Bytes(text.begin(), text.end()));
}

std::uint64_t Random::next() {
  // The state advances by a fixed step on every call and the result is mixed from it, so a seed
  // always gives the same sequence.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits and scales them into [0, 1), so 1.0 itself is never returned.
double Random::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Random::uniform(double low, double high) { return low + (high - low) * uniform(); }

// A zero or negative n gives 0 without advancing the state. For n = 6 the result is next() % 6, in
// 0..5.
int Random::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

Bytes encodeJpeg(const Picture& picture, int quality) {
  data::JpegOptions options;
  options.quality = quality;
  Bytes jpeg;
  std::string problem;
  // On failure the encoder's own message is carried into the exception text.
  if (!data::encodeJpeg(picture.pixels, picture.width, picture.height, picture.channels, options, jpeg, problem))
    throw std::runtime_error("cannot encode a JPEG: " + problem);
  return jpeg;
}

Bytes encodeTga(const Picture& picture) {
  if (picture.channels != 3 && picture.channels != 4) throw std::runtime_error("TGA needs 3 or 4 channels");
  Bytes out(18, 0);
  out[2] = 2;  // uncompressed true colour
  out[12] = static_cast<std::uint8_t>(picture.width & 0xFF);
  out[13] = static_cast<std::uint8_t>(picture.width >> 8);
  out[14] = static_cast<std::uint8_t>(picture.height & 0xFF);
  out[15] = static_cast<std::uint8_t>(picture.height >> 8);
  out[16] = static_cast<std::uint8_t>(picture.channels * 8);
  // Bit 5 is left clear, which marks the origin as bottom-left, so the loop below must write rows
  // from the last picture row up.
  out[17] = picture.channels == 4 ? 8 : 0;  // alpha bits; bottom-left origin
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.at(x, y);
      // TGA stores each pixel blue first, so R and B are swapped from the picture's order.
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      if (picture.channels == 4) out.push_back(p[3]);
    }
  }
  return out;
}

void ByteWriter::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::f32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  u32(bits);
}

Bytes encodeStaticMesh(const StaticMesh& mesh) {
  ByteWriter w;
  for (float v : mesh.position) w.f32(v);
  for (float v : mesh.rotationAxis) w.f32(v);
  w.f32(mesh.rotationAngle);
  w.u32(static_cast<std::uint32_t>(mesh.vertices.size()));
  w.u32(static_cast<std::uint32_t>(mesh.faces.size()));
  w.u32(static_cast<std::uint32_t>(mesh.channels.size()));
  // The normals flag is derived from whether the normals list is empty; the bounding box at the
  // end is always written.
  w.u32(mesh.normals.empty() ? 0 : 1);
  w.u32(mesh.hasColours ? 1 : 0);
  for (const Vec3f& v : mesh.vertices) for (float c : v) w.f32(c);
  for (const Tri& f : mesh.faces) for (std::uint32_t i : f) w.u32(i);
  for (const StaticMesh::Channel& channel : mesh.channels) {
    w.u32(static_cast<std::uint32_t>(channel.uv.size()));
    // An empty channel writes only its zero count and no faces.
    if (channel.uv.empty()) continue;
    for (const Vec2f& uv : channel.uv) { w.f32(uv[0]); w.f32(uv[1]); }
    for (const Tri& f : channel.faces) for (std::uint32_t i : f) w.u32(i);
  }
  // The colour count and data appear only when hasColours is set, matching the flag written in the
  // header.
  if (mesh.hasColours) {
    w.u32(static_cast<std::uint32_t>(mesh.colours.size()));
    if (!mesh.colours.empty()) {
      for (const Vec3f& c : mesh.colours) for (float v : c) w.f32(v);
      for (const Tri& f : mesh.colourFaces) for (std::uint32_t i : f) w.u32(i);
    }
  }
  for (const auto& corners : mesh.normals) for (const Vec3f& n : corners) for (float v : n) w.f32(v);
  // A mesh with no vertices gets a box of all zeros instead of an unset one.
  Vec3f lo{0, 0, 0}, hi{0, 0, 0};
  if (!mesh.vertices.empty()) {
    lo = hi = mesh.vertices.front();
    for (const Vec3f& v : mesh.vertices) {
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
    }
  }
  for (float v : lo) w.f32(v);
  for (float v : hi) w.f32(v);
  return w.bytes();
}

Bytes encodeCompiledMesh(const CompiledMeshData& mesh, bool twoTextureSets) {
  ByteWriter w;
  w.i32(static_cast<std::int32_t>(mesh.vertices.size()));
  w.i32(static_cast<std::int32_t>(mesh.faces.size()));
  w.i32(static_cast<std::int32_t>(mesh.textureVertices.size()));
  // The second texture count is written only for two-set meshes, so the header is three or four
  // values long.
  if (twoTextureSets) w.i32(static_cast<std::int32_t>(mesh.textureVertices2.size()));
  for (const Vec3f& v : mesh.vertices) for (float c : v) w.f32(c);
  for (const auto& f : mesh.faces) for (std::int32_t i : f) w.i32(i);
  // Texture faces come before texture vertices here, the reverse of the static mesh layout.
  for (const auto& f : mesh.textureFaces) for (std::int32_t i : f) w.i32(i);
  for (const Vec2f& uv : mesh.textureVertices) { w.f32(uv[0]); w.f32(uv[1]); }
  if (twoTextureSets) {
    for (const auto& f : mesh.textureFaces2) for (std::int32_t i : f) w.i32(i);
    for (const Vec2f& uv : mesh.textureVertices2) { w.f32(uv[0]); w.f32(uv[1]); }
  }
  // Normals carry no count of their own: three per face, in face order.
  for (const auto& corners : mesh.normals) for (const Vec3f& n : corners) for (float v : n) w.f32(v);
  return w.bytes();
}

}  // namespace contentgen
