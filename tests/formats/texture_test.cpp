/*
 * Checks how Texture and CubeMap turn pictures from the test archive into OpenGL textures. Each
 * test writes a small archive through fixtures::TestArchive with members under textures\, loads
 * them by bare name, then reads the result back from the driver. The texture manager keeps one id
 * per exact name, and also keeps id 0 for a name that failed, so a later load of the same name
 * never reaches the archive again. Every test needs the shared GL test window, and TearDown
 * unbinds the 2D texture and resets GL state so one test's bindings do not reach the next.
 */
#include "data/texture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>

#include "data/image_tga.h"
#include "formats/content_fixtures.h"
#include "formats/test_archive.h"
#include "support/gl_test_context.h"

namespace data {
namespace {

using fixtures::Bytes;

class TextureGl : public ::testing::Test {
 protected:
  // A zero window means there is no GL context, so the test stops here before any GL call.
  void SetUp() override { ASSERT_NE(testsupport::glTestWindow(), 0u); }
  void TearDown() override {
    // texels and levelParameter leave their texture bound; this unbinds it before the shared
    // reset.
    glBindTexture(GL_TEXTURE_2D, 0);
    testsupport::resetGlState();
  }

  // Level 0 of a 2D texture read back as RGBA.
  static std::vector<std::uint8_t> texels(std::uint32_t id, int count) {
    // Four bytes per texel because level 0 is always read back as RGBA, whatever its internal
    // format; count must be at least the level's texel count.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count) * 4);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  }
  // Binds the texture before querying. For level 1 the width is nonzero only when mipmaps were
  // built, which the format test relies on.
  static GLint levelParameter(std::uint32_t id, int level, GLenum what) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
    return value;
  }
};

TEST_F(TextureGl, OneNameIsDecodedOnceAndShared) {
  std::string shown;
  Texture first, second;
  {
    // The archive lives only inside this block: its destructor restores the previous archive path
    // and deletes the folder before the second load.
    fixtures::TestArchive archive("texture_shared", {{"textures\\chrome.jpg", fixtures::solidJpeg(8, 8, 200, 200, 200)}});
    first.load("chrome.jpg");
  }
  ASSERT_NE(first.id, 0u);
  EXPECT_TRUE(glIsTexture(first.id));
  // The archive is gone: a second extraction would fail and show a message.
  shown = fixtures::messagesShownBy([&] { second.load("chrome.jpg"); });
  // Only the cache can supply this id, because the archive is gone by now.
  EXPECT_EQ(second.id, first.id);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(textureManager().entry("chrome.jpg"), first.id);
}

// The archive lookup ignores case, but the cache does not, so two spellings of one member give two
// separate entries and two textures.
TEST_F(TextureGl, CacheComparesNamesCaseSensitively) {
  fixtures::TestArchive archive("texture_case", {{"textures\\paint.jpg", fixtures::solidJpeg(8, 8, 10, 20, 30)}});
  Texture lower, capital;
  lower.load("paint.jpg");
  capital.load("Paint.jpg");  // the archive finds the member whatever the case
  EXPECT_NE(lower.id, 0u);
  EXPECT_NE(capital.id, 0u);
  EXPECT_NE(lower.id, capital.id);
  EXPECT_TRUE(textureManager().contains("paint.jpg"));
  EXPECT_TRUE(textureManager().contains("Paint.jpg"));
}

TEST_F(TextureGl, OtherEndingsAndMissingMembersGiveIdZero) {
  fixtures::TestArchive archive("texture_endings", {{"textures\\pic.bmp", {1, 2, 3}},
                                                   {"textures\\pic.Jpg", fixtures::solidJpeg(8, 8, 1, 2, 3)},
                                                   {"textures\\bad.tga", {1, 2, 3}}});
  // Each name fails for its own reason: .bmp is not a handled ending; mixed-case Jpg is refused
  // here, although rgb.JPG and g8.TGA load in the format test; bad.tga cannot be decoded;
  // missing.tga is absent; and "g" is too short to carry an ending.
  for (const char* name : {"pic.bmp", "pic.Jpg", "bad.tga", "missing.tga", "g"}) {
    Texture texture;
    // Set to a nonzero value first, so the test sees load overwrite it with 0 instead of leaving
    // it untouched.
    texture.id = 12345;
    const std::string shown = fixtures::messagesShownBy([&] { texture.load(name); });
    EXPECT_EQ(texture.id, 0u) << name;
    // A failed name is still cached, with id 0, so retrying it costs nothing.
    EXPECT_TRUE(textureManager().contains(name)) << name;
    EXPECT_EQ(textureManager().entry(name), 0u) << name;
    EXPECT_EQ(shown, "") << name;
  }
  // Of the failures, only a JPG absent from the archive writes a message.
  Texture missing;
  const std::string shown = fixtures::messagesShownBy([&] { missing.load("missing.jpg"); });
  EXPECT_EQ(missing.id, 0u);
  EXPECT_EQ(shown, "veltrano: Error: ARCH:Can't load JPG file: textures\\missing.jpg\n");
}

TEST_F(TextureGl, UnsupportedTgaDepthIsShown) {
  fixtures::TgaHeader h;
  // The header asks for 15 bits per pixel, which the TGA decoder reports instead of decoding.
  h.depth = 15;
  fixtures::TestArchive archive("texture_depth", {{"textures\\deep.tga", fixtures::tga(h, {1, 2})}});
  Texture texture;
  const std::string shown = fixtures::messagesShownBy([&] { texture.load("deep.tga"); });
  EXPECT_EQ(texture.id, 0u);
  EXPECT_EQ(shown, "veltrano: TGA: Unsupported image depth.\n");
}

TEST_F(TextureGl, PixelsAreUploadedInTheFormatTheyWereDecodedIn) {
  fixtures::TgaHeader tga32, tga24, rle32, grey;
  // Every picture is two texels wide, so level 1 of each mipmap chain has width 1.
  tga32.depth = 32, tga32.width = 2;
  tga24.depth = 24, tga24.width = 2;
  // In the TGA format, image type 10 is run-length-encoded true colour and type 3 is uncompressed
  // greyscale.
  rle32.depth = 32, rle32.imageType = 10, rle32.width = 2;
  grey.depth = 8, grey.imageType = 3, grey.width = 2;
  const Bytes greyJpeg = fixtures::jpeg(2, 1, 1, {90, 90});
  struct Case {
    const char* name;
    Bytes file;
    std::array<int, 4> firstTexel;  // R, G, B, A (grey reads back as R only)
    GLint components;
  };
  // TGA stores blue, green, red (alpha) order, so 30, 20, 10 reads back as 10, 20, 30. In r32, the
  // packet byte 0x81 is a run of two copies of the one BGRA pixel after it. A 24-bit picture reads
  // back with alpha 255, and grey reads back in red only.
  const Case cases[] = {
      {"u32.tga", fixtures::tga(tga32, {30, 20, 10, 128, 0, 0, 0, 0}), {10, 20, 30, 128}, 4},
      {"u24.tga", fixtures::tga(tga24, {30, 20, 10, 0, 0, 0}), {10, 20, 30, 255}, 3},
      {"r32.tga", fixtures::tga(rle32, {0x81, 30, 20, 10, 64}), {10, 20, 30, 64}, 4},
      {"g8.TGA", fixtures::tga(grey, {77, 77}), {77, 0, 0, 255}, 1},
      {"grey.jpg", greyJpeg, {90, 0, 0, 255}, 1},
      {"rgb.JPG", fixtures::solidJpeg(2, 1, 200, 100, 50), {200, 100, 50, 255}, 3},
  };
  std::vector<RarMemberInput> members;
  for (const Case& c : cases) members.push_back({std::string("textures\\") + c.name, c.file});
  fixtures::TestArchive archive("texture_formats", members);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture texture;
    texture.load(c.name);
    ASSERT_NE(texture.id, 0u);
    const std::vector<std::uint8_t> t = texels(texture.id, 2);
    // A tolerance of 3 absorbs JPEG rounding; the TGA cases are exact.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(t[i], c.firstTexel[i], 3) << "component " << i;
    // The internal format is read back as the legacy component count (1, 3 or 4), showing that no
    // picture was widened to RGBA on upload.
    EXPECT_EQ(levelParameter(texture.id, 0, GL_TEXTURE_INTERNAL_FORMAT), c.components);
    EXPECT_EQ(levelParameter(texture.id, 1, GL_TEXTURE_WIDTH), 1);  // mipmaps were built
    GLint filter = 0;
    // Reads the filter of the texture that levelParameter left bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
  }
}

TEST_F(TextureGl, CubeMapFacesTakeTheirPicturesWithPlusYFromBottom) {
  // The suffixes follow GL's face order +X, −X, +Y, −Y, +Z, −Z, so +Y takes the _bottom picture.
  // Face i is solid red at level 40 × (i + 1), so each face shows which picture it received.
  const std::array<const char*, 6> suffixes = {"_right.jpg", "_left.jpg", "_bottom.jpg",
                                               "_top.jpg",   "_front.jpg", "_back.jpg"};
  std::vector<RarMemberInput> members;
  for (int i = 0; i < 6; ++i) {
    const std::uint8_t level = static_cast<std::uint8_t>(40 * (i + 1));
    members.push_back({std::string("textures\\box") + suffixes[i], fixtures::solidJpeg(4, 4, level, 0, 0)});
  }
  fixtures::TestArchive archive("texture_cube", members);
  // Loading creates the texture and changes no drawing state.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  CubeMap cube;
  cube.loadFaces("box");
  ASSERT_NE(cube.id, 0u);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Binding makes this cube map current, so glGetTexImage reads its faces.
  cube.bind();
  for (int i = 0; i < 6; ++i) {
    std::vector<std::uint8_t> face(4 * 4 * 4);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
    EXPECT_NEAR(face[0], 40 * (i + 1), 3) << suffixes[i];
  }
  GLint generate = 0;
  // The GENERATE_MIPMAP flag makes the driver build the cube map's mipmaps itself whenever a face
  // is uploaded.
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP_SGIS, &generate);
  EXPECT_EQ(generate, GL_TRUE);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

// The driver must only ever see a complete cube map: a face that is missing
// or of another size than the rest is filled with neutral grey.
TEST_F(TextureGl, IncompleteCubeMapIsCompletedWithNeutralFaces) {
  const std::array<const char*, 6> suffixes = {"_right.jpg", "_left.jpg", "_bottom.jpg",
                                               "_top.jpg",   "_front.jpg", "_back.jpg"};
  struct Case {
    const char* label;
    int missing;   // face left out of the archive, or -1
    int odd;       // face of another size, or -1
  };
  // missing −2 leaves every face out; odd makes one face 8 × 8 while the rest are 4 × 4.
  const Case cases[] = {{"first face missing", 0, -1}, {"last face missing", 5, -1},
                        {"second face of another size", -1, 1}, {"all missing", -2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<RarMemberInput> members;
    for (int i = 0; i < 6; ++i) {
      if (i == c.missing || c.missing == -2) continue;
      const int size = i == c.odd ? 8 : 4;
      members.push_back({std::string("textures\\box") + suffixes[i], fixtures::solidJpeg(size, size, 200, 0, 0)});
    }
    fixtures::TestArchive archive("texture_cube_incomplete", members);
    CubeMap cube;
    fixtures::messagesShownBy([&] { cube.loadFaces("box"); });
    cube.bind();
    // With no face at all, every face becomes a 1 × 1 neutral picture; otherwise each face keeps
    // the size of the faces that loaded, here 4.
    const int size = c.missing == -2 ? 1 : 4;
    for (int i = 0; i < 6; ++i) {
      GLint width = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_TEXTURE_WIDTH, &width);
      EXPECT_EQ(width, size) << suffixes[i];
      std::vector<std::uint8_t> face(static_cast<std::size_t>(size * size * 4));
      glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
      // A missing face, an odd-sized face and every face of an empty set read back as grey 128;
      // the others keep the loaded red of 200.
      const bool neutral = i == c.missing || i == c.odd || c.missing == -2;
      EXPECT_NEAR(face[0], neutral ? 128 : 200, 3) << suffixes[i];
    }
    // Sampling the map (which makes the driver build the mipmaps) is safe.
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBegin(GL_TRIANGLES);
    glTexCoord3f(1, 0, 0); glVertex2f(-1, -1);
    glTexCoord3f(0, 1, 0); glVertex2f(1, -1);
    glTexCoord3f(0, 0, 1); glVertex2f(0, 1);
    glEnd();
    glFinish();
    glDisable(GL_TEXTURE_CUBE_MAP);
    // Drawing with the cube map enabled must raise no GL error, even for a map that was completed
    // with grey faces.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  }
}

}  // namespace
}  // namespace data
