// Small content files built in the tests: little-endian byte strings, TGA
// headers, JPEG pictures (through the program's own encoder) and the two
// binary mesh layouts.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/jpeg_writer.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// Collects bytes in little-endian order. Every writer appends to the same buffer and returns the
// builder, so calls chain; bytes() returns what has been built so far.
class LittleEndian {
 public:
  LittleEndian& u8(unsigned v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  // The low byte goes first, then the high byte, and bits above 16 are dropped. For example 0x1234
  // is written as 34 12.
  LittleEndian& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  // Two u16 writes, low half first, so 0x11223344 is written as 44 33 22 11.
  LittleEndian& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  // The cast keeps the two's-complement bit pattern, so -1 is written as FF FF FF FF.
  LittleEndian& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  LittleEndian& f32(float v) {
    // memcpy copies the float's bits without a pointer cast, and they are then written as a u32.
    // On an IEEE host 1.0f becomes 00 00 80 3F.
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
  }
  LittleEndian& floats(std::initializer_list<float> values) {
    for (float v : values) f32(v);
    return *this;
  }
  LittleEndian& words(std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) u32(v);
    return *this;
  }
  // Appends bytes exactly as given, for bodies the caller has already laid out.
  LittleEndian& raw(const Bytes& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Copies the characters of s as bytes, with no terminating zero.
inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Header fields as the tests set them. The defaults describe an uncompressed true-colour picture
// (type 2) of one 24-bit pixel with no id field and no colour map. Values are written unchecked,
// so a test can give any field an unsupported value.
struct TgaHeader {
  unsigned idLength = 0, colorMapType = 0, imageType = 2;
  unsigned colorMapFirst = 0, colorMapLength = 0, colorMapEntryBits = 0;
  unsigned width = 1, height = 1, depth = 24, descriptor = 0;
};

// The 18-byte header followed by `body` (id field, colour map, pixels).
inline Bytes tga(const TgaHeader& h, const Bytes& body) {
  LittleEndian out;
  // Only the low 8 bits of a byte field and the low 16 bits of a word field reach the file.
  out.u8(h.idLength).u8(h.colorMapType).u8(h.imageType);
  out.u16(h.colorMapFirst).u16(h.colorMapLength).u8(h.colorMapEntryBits);
  // The two zero words are the x and y origin, which TgaHeader does not carry. They complete the 3
  // + 5 + 10 = 18 header bytes.
  out.u16(0).u16(0).u16(h.width).u16(h.height).u8(h.depth).u8(h.descriptor);
  out.raw(body);
  return out.bytes();
}

// A baseline (or progressive) JPEG of top-row-first pixels with 1 or 3
// components, quality 100 and no chroma subsampling, so colours survive.
inline Bytes jpeg(int width, int height, int components, const Bytes& pixels, bool progressive = false,
                  unsigned restartInterval = 0) {
  // Quality 100 with full chroma keeps the decoded colours close to the input, which is what lets
  // the tests compare pixels within a small tolerance.
  data::JpegOptions options;
  options.quality = 100;
  options.fullChroma = true;
  options.progressive = progressive;
  options.restartInterval = restartInterval;
  Bytes result;
  std::string problem;
  // A failed encode records a non-fatal failure and returns whatever result holds, so the calling
  // test still runs on an empty or partial file.
  if (!data::encodeJpeg(pixels, width, height, components, options, result, problem))
    ADD_FAILURE() << "fixture JPEG: " << problem;
  return result;
}

// A solid-colour RGB JPEG.
inline Bytes solidJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Bytes pixels;
  // Each pixel appends three bytes, so a w×h picture has 3·w·h bytes, top row first.
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b});
  return jpeg(width, height, 3, pixels);
}

// A static mesh file, field by field; counts are written as given so that
// tests can make them disagree with the arrays.
struct MeshFile {
  // Position and axis are three floats each. Clearing them leaves them out of the file, which is
  // how a test builds a file without a header.
  std::vector<float> position = {0, 0, 0};
  std::vector<float> axis = {0, 0, 1};
  float angle = 0;
  // Counts and flags are written as set, not derived from the arrays, so a test can make them
  // disagree with the data.
  std::uint32_t vertexCount = 0, faceCount = 0, normalsFlag = 0, coloursFlag = 0;
  std::vector<float> vertices;
  std::vector<std::uint32_t> faces;
  // One texture channel: its coordinate count, then the uv floats and the per-corner indices, each
  // written exactly as held.
  struct Channel {
    std::uint32_t count = 0;
    std::vector<float> uv;
    std::vector<std::uint32_t> indices;
  };
  std::vector<Channel> channels;
  std::uint32_t colourCount = 0;
  std::vector<float> colours;
  std::vector<std::uint32_t> colourIndices;
  std::vector<float> normals;
  std::vector<float> bounds = {0, 0, 0, 0, 0, 0};

  // Writes, in order: position, axis, angle, the vertex count, face count, channel count and the
  // two flags; then vertices, faces, each channel's count, uvs and indices; then the colour block;
  // then normals and bounds.
  Bytes bytes() const {
    LittleEndian out;
    for (float v : position) out.f32(v);
    for (float v : axis) out.f32(v);
    // The channel count is the one count taken from the arrays, channels.size(), so it always
    // matches the number of channels written.
    out.f32(angle).u32(vertexCount).u32(faceCount).u32(static_cast<std::uint32_t>(channels.size()));
    out.u32(normalsFlag).u32(coloursFlag);
    for (float v : vertices) out.f32(v);
    for (std::uint32_t v : faces) out.u32(v);
    for (const Channel& c : channels) {
      out.u32(c.count);
      for (float v : c.uv) out.f32(v);
      for (std::uint32_t v : c.indices) out.u32(v);
    }
    // colourCount, colours and colourIndices are left out entirely when coloursFlag is zero,
    // whatever they hold.
    if (coloursFlag) {
      out.u32(colourCount);
      for (float v : colours) out.f32(v);
      for (std::uint32_t v : colourIndices) out.u32(v);
    }
    // Normals are written whenever the vector holds any, regardless of normalsFlag.
    for (float v : normals) out.f32(v);
    for (float v : bounds) out.f32(v);
    return out.bytes();
  }
};

// One triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) with no channels.
inline MeshFile triangleMesh() {
  MeshFile m;
  m.vertexCount = 3;
  m.faceCount = 1;
  m.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  m.faces = {0, 1, 2};
  // The box is stored as its minimum corner and then its maximum corner, here (0, 0, 0) to (1, 1,
  // 0).
  m.bounds = {0, 0, 0, 1, 1, 0};
  return m;
}

// A compiled car mesh file; counts written as given.
struct CompiledMeshFile {
  // Counts are signed here, unlike MeshFile, and are still written as given.
  std::int32_t vertexCount = 0, faceCount = 0, textureCount = 0, textureCount2 = 0;
  std::vector<float> vertices;
  std::vector<std::int32_t> faces, textureFaces, textureFaces2;
  std::vector<float> textureVertices, textureVertices2, normals;

  // When twoSets is false, textureCount2, textureFaces2 and textureVertices2 are left out. This
  // gives the one-set layout from the same fields, with normals last in both layouts.
  Bytes bytes(bool twoSets) const {
    LittleEndian out;
    out.i32(vertexCount).i32(faceCount).i32(textureCount);
    if (twoSets) out.i32(textureCount2);
    for (float v : vertices) out.f32(v);
    for (std::int32_t v : faces) out.i32(v);
    for (std::int32_t v : textureFaces) out.i32(v);
    for (float v : textureVertices) out.f32(v);
    if (twoSets) {
      for (std::int32_t v : textureFaces2) out.i32(v);
      for (float v : textureVertices2) out.f32(v);
    }
    for (float v : normals) out.f32(v);
    return out.bytes();
  }
};

}  // namespace fixtures
