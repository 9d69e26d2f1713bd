// What every part of the content generator shares: writing members into the
// output folder, a deterministic random source, image encoders (JPEG through
// the program's own encoder, TGA of our own) and encoders for the two binary mesh layouts the
// saver reads (static meshes and compiled car meshes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

using Bytes = std::vector<std::uint8_t>;

// Writes members into a folder; member names use backslashes between
// folders ("textures\sky.jpg" becomes ROOT/textures/sky.jpg).
class Output {
 public:
  explicit Output(std::string root);
  void write(const std::string& member, const Bytes& bytes);
  void writeText(const std::string& member, const std::string& text);
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// A small deterministic generator (SplitMix64): same seed, same sequence, on
// every machine. Never use rand() in the generator.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform();                          // [0, 1)
  double uniform(double low, double high);   // [low, high)
  int below(int n);                          // 0 .. n-1

 private:
  std::uint64_t state_;
};

// Pixels with the top row first; `channels` is 1 (grey), 3 (RGB) or 4 (RGBA).
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<std::uint8_t> pixels;

  Picture() = default;
  Picture(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c, 0) {}
  std::uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
  const std::uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

// Baseline JPEG of a 1- or 3-channel picture, libjpeg's 4:2:0 subsampling.
Bytes encodeJpeg(const Picture& picture, int quality = 90);

// Uncompressed true-colour TGA (type 2), bottom row first as the saver
// expects: 4 channels give 32 bits (B, G, R, A), 3 channels 24 bits.
Bytes encodeTga(const Picture& picture);

// Little-endian 32-bit values, as every binary content file is made of.
class ByteWriter {
 public:
  void u32(std::uint32_t v);
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float v);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

using Vec2f = std::array<float, 2>;
using Vec3f = std::array<float, 3>;
using Tri = std::array<std::uint32_t, 3>;

// A static mesh ("meshes\NAME.dat"): vertices, faces, texture channels,
// optional vertex colours, optional per-corner normals, bounding box.
struct StaticMesh {
  Vec3f position{0, 0, 0};
  Vec3f rotationAxis{0, 0, 1};
  float rotationAngle = 0;  // radians
  std::vector<Vec3f> vertices;
  std::vector<Tri> faces;
  struct Channel {
    std::vector<Vec2f> uv;
    std::vector<Tri> faces;  // one per mesh face
  };
  std::vector<Channel> channels;
  bool hasColours = false;
  std::vector<Vec3f> colours;
  std::vector<Tri> colourFaces;
  std::vector<std::array<Vec3f, 3>> normals;  // per face, per corner; empty = none
};

// Encodes the mesh; the bounding box is computed from the vertices.
Bytes encodeStaticMesh(const StaticMesh& mesh);

// A compiled car mesh ("meshes\NAME.dat" for the source name NAME.ase).
struct CompiledMeshData {
  std::vector<Vec3f> vertices;
  std::vector<std::array<std::int32_t, 3>> faces;
  std::vector<std::array<std::int32_t, 3>> textureFaces;
  std::vector<Vec2f> textureVertices;
  std::vector<std::array<std::int32_t, 3>> textureFaces2;  // second set
  std::vector<Vec2f> textureVertices2;
  std::vector<std::array<Vec3f, 3>> normals;               // per face, per corner
};

// Encodes the mesh with one or two texture sets (the reader is told which).
Bytes encodeCompiledMesh(const CompiledMeshData& mesh, bool twoTextureSets);

// Each part of the generator registers itself; main() runs them in order.
using Generator = void (*)(Output& out);
struct GeneratorRegistration {
  GeneratorRegistration(const char* name, int order, Generator generator);
};

}  // namespace contentgen
