/*
 * Tests the compiled-mesh reader and its GL list compiler. The plain tests build bytes with the
 * fixture's CompiledMeshFile in the one-set and two-set layouts and check parseCompiledMesh,
 * compiledMeshMemberName, meshReach, and the rejection of counts or indices that do not fit. The
 * GL fixture needs a test window and loaded extensions. Its tests parse and then compile into a
 * fresh list, call the list, and check pixels, the current texture coordinates on each unit, the
 * current normal and the matrices. CompiledMesh::load is checked against a missing member and
 * against an archive holding one good and one damaged member.
 */
#include "render/compiled_mesh.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "formats/content_fixtures.h"
#include "formats/test_archive.h"
#include "gfx/gl_extensions.h"
#include "support/gl_test_context.h"

namespace render {
namespace {

using fixtures::Bytes;
using fixtures::CompiledMeshFile;

// One triangle over the window's lower-left half (in a −1…1 view), with a
// first and a second texture set.
CompiledMeshFile triangle() {
  CompiledMeshFile m;
  // The counts must agree with the arrays below, and each rejection case breaks that agreement in
  // one place: textureCount 2 matches four floats (two u, v pairs), and textureCount2 1 matches
  // two floats.
  m.vertexCount = 3, m.faceCount = 1, m.textureCount = 2, m.textureCount2 = 1;
  // Corners (−1, −1), (1, −1) and (−1, 1) at z = 0 cover the lower-left half under identity
  // matrices, so the pixel a quarter of the way into the window is lit and the one at three
  // quarters is not.
  m.vertices = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
  m.faces = {0, 1, 2};
  // The third corner uses texture vertex 1, which is (0.75, 1). Those are the coordinates left
  // current on unit 0 after the list runs.
  m.textureFaces = {0, 1, 1};
  m.textureVertices = {0.25f, 0.5f, 0.75f, 1};
  m.textureFaces2 = {0, 0, 0};
  m.textureVertices2 = {0.125f, 0.375f};
  // The last corner's normal (0, 1, 0) differs from the others, so the current normal after the
  // list shows that each corner sends its own normal; data.normals[7] is its y.
  m.normals = {0, 0, 1, 0, 0, 1, 0, 1, 0};
  return m;
}

// Writes and reads with the same layout flag; a mismatched flag is tested separately in
// RejectsFilesThatDoNotFit.
bool parse(const CompiledMeshFile& file, bool twoSets, CompiledMeshData& data) {
  const Bytes bytes = file.bytes(twoSets);
  return parseCompiledMesh(bytes.data(), bytes.size(), twoSets, data);
}

TEST(CompiledMeshFile, MemberNameReplacesTheLastThreeCharacters) {
  // The last three characters are replaced whatever they are ("ASE" included). A name of two
  // characters leaves only "dat".
  EXPECT_EQ(compiledMeshMemberName("car.ase"), "meshes\\car.dat");
  EXPECT_EQ(compiledMeshMemberName("rf2.ase"), "meshes\\rf2.dat");
  EXPECT_EQ(compiledMeshMemberName("shadowASE"), "meshes\\shadowdat");
  EXPECT_EQ(compiledMeshMemberName("ab"), "meshes\\dat");
}

TEST(CompiledMeshFile, ReadsBothLayouts) {
  for (bool twoSets : {false, true}) {
    SCOPED_TRACE(twoSets ? "two sets" : "one set");
    CompiledMeshData data;
    ASSERT_TRUE(parse(triangle(), twoSets, data));
    EXPECT_EQ(data.faceCount(), 1u);
    EXPECT_EQ(data.textureVertices, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(data.textureVertices2.size(), twoSets ? 2u : 0u);
    EXPECT_EQ(data.normals[7], 1);
  }
}

TEST(CompiledMeshFile, NoBytesIsAnEmptyMesh) {
  CompiledMeshData data;
  // A null pointer with zero size parses as a mesh with no faces, even when two sets are asked
  // for.
  EXPECT_TRUE(parseCompiledMesh(nullptr, 0, true, data));
  EXPECT_EQ(data.faceCount(), 0u);
  CompiledMeshFile none;
  EXPECT_TRUE(parse(none, false, data));  // F = 0 and nothing else
  EXPECT_EQ(data.faceCount(), 0u);
}

TEST(CompiledMeshFile, ReachIsTheFarthestVertexFromTheOrigin) {
  CompiledMeshData data;
  EXPECT_EQ(meshReach(data), 0);
  // The farthest vertex lies on a diagonal behind the origin, not on an axis.
  data.vertices = {10, 0, 0, -30, -40, 120, 0, 100, 0};
  // The farthest vertex is sqrt(30² + 40² + 120²) = sqrt(16900) = 130 away, beyond the axis
  // vertices at 10 and 100.
  EXPECT_FLOAT_EQ(meshReach(data), 130);
}

TEST(CompiledMeshFile, RejectsFilesThatDoNotFit) {
  struct Case {
    const char* what;
    void (*change)(CompiledMeshFile&);
    bool twoSets;
  };
  // twoSets is true only where the change touches the second set, since that set is read only in
  // the two-set layout.
  const Case cases[] = {
      {"negative vertex count", [](CompiledMeshFile& m) { m.vertexCount = -1; }, false},
      {"negative face count", [](CompiledMeshFile& m) { m.faceCount = -3; }, false},
      {"negative second texture count", [](CompiledMeshFile& m) { m.textureCount2 = -1; }, true},
      {"more faces than data", [](CompiledMeshFile& m) { m.faceCount = 2; }, false},
      {"huge face count", [](CompiledMeshFile& m) { m.faceCount = 0x7FFFFFFF; }, false},
      {"vertex index too large", [](CompiledMeshFile& m) { m.faces[1] = 3; }, false},
      {"vertex index negative", [](CompiledMeshFile& m) { m.faces[0] = -1; }, false},
      {"texture index too large", [](CompiledMeshFile& m) { m.textureFaces[2] = 2; }, false},
      {"no texture vertices for the faces", [](CompiledMeshFile& m) {
         m.textureCount = 0;
         m.textureVertices.clear();
       }, false},
      {"second texture index too large", [](CompiledMeshFile& m) { m.textureFaces2[0] = 1; }, true},
      {"normals cut short", [](CompiledMeshFile& m) { m.normals.pop_back(); }, false},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh valid triangle, so its one change is the only reason it fails.
    CompiledMeshFile m = triangle();
    c.change(m);
    CompiledMeshData data;
    EXPECT_FALSE(parse(m, c.twoSets, data)) << c.what;
  }
  // A one-set file read as two sets no longer fits.
  CompiledMeshData data;
  const Bytes oneSet = triangle().bytes(false);
  EXPECT_FALSE(parseCompiledMesh(oneSet.data(), oneSet.size(), true, data));
  // Every truncation from 1 byte up, in steps of 4, must fail. A cut of 0 is left out because no
  // bytes parse as an empty mesh.
  for (std::size_t cut = 1; cut < oneSet.size(); cut += 4) {
    EXPECT_FALSE(parseCompiledMesh(oneSet.data(), cut, false, data)) << cut << " bytes";
  }
}

// ------------------------------------------------------------ GL
class CompiledMeshGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    gfx::loadExtensions();
  }
  void TearDown() override { testsupport::resetGlState(); }

  static std::array<GLfloat, 4> coordsOfUnit(int unit) {
    std::array<GLfloat, 4> coords{};
    // Selects the unit only to read its current coordinates, then selects unit 0 again so later
    // calls are not affected.
    gfx::glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords.data());
    gfx::glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB);
    return coords;
  }

  static std::uint32_t compiled(const CompiledMeshFile& file, bool twoSets) {
    CompiledMeshData data;
    EXPECT_TRUE(parse(file, twoSets, data));
    const GLuint list = glGenLists(1);
    compileCompiledMesh(list, data, twoSets);
    return list;
  }
};

TEST_F(CompiledMeshGl, ListDrawsTheTrianglesAndLeavesTheMatricesAlone) {
  // Non-identity matrices are set up so that any change made while compiling would show in the
  // comparisons below.
  glMatrixMode(GL_PROJECTION);
  glScalef(1, 1, 0.5f);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0.25f, 0, 0);
  GLfloat projection[16], modelview[16], after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  const std::uint32_t list = compiled(triangle(), false);
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  EXPECT_EQ(std::vector<GLfloat>(modelview, modelview + 16), std::vector<GLfloat>(after, after + 16));
  glGetFloatv(GL_PROJECTION_MATRIX, after);
  EXPECT_EQ(std::vector<GLfloat>(projection, projection + 16), std::vector<GLfloat>(after, after + 16));

  // Identity modelview, so the triangle lands in the −1…1 view when the list is called.
  glLoadIdentity();
  glColor3f(1, 1, 1);
  glCallList(list);
  const int n = testsupport::kGlTestSize;
  EXPECT_EQ(testsupport::readPixels(n / 4, n / 4, 1, 1)[0], 255);
  EXPECT_EQ(testsupport::readPixels(n * 3 / 4, n * 3 / 4, 1, 1)[0], 0);
  GLfloat normal[3];
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[1], 1);  // the last corner's own normal, as stored
}

TEST_F(CompiledMeshGl, TwoSetsFeedUnitsZeroAndOne) {
  // Both units are set to (9, 9) first, so the values read afterwards can only have come from the
  // list.
  for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) gfx::glExtensions().glMultiTexCoord2fARB(unit, 9, 9);
  glCallList(compiled(triangle(), true));
  EXPECT_EQ(coordsOfUnit(0)[0], 0.75f);
  EXPECT_EQ(coordsOfUnit(0)[1], 1);
  EXPECT_EQ(coordsOfUnit(1)[0], 0.125f);
  EXPECT_EQ(coordsOfUnit(1)[1], 0.375f);

  for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) gfx::glExtensions().glMultiTexCoord2fARB(unit, 9, 9);
  glCallList(compiled(triangle(), false));
  EXPECT_EQ(coordsOfUnit(0)[0], 0.75f);
  EXPECT_EQ(coordsOfUnit(1)[0], 9);  // unit 1 untouched by a one-set mesh
}

TEST_F(CompiledMeshGl, MissingMemberCompilesAnEmptyList) {
  CompiledMesh mesh;
  // With no such member, load still gives a valid list; every red component read back stays 0,
  // stepping 4 bytes per pixel.
  mesh.load("no such mesh.ase", false);
  ASSERT_NE(mesh.list, 0u);
  EXPECT_TRUE(glIsList(mesh.list));
  glColor3f(1, 1, 1);
  glCallList(mesh.list);
  const std::vector<std::uint8_t> pixels = testsupport::readPixels(0, 0, testsupport::kGlTestSize, testsupport::kGlTestSize);
  for (std::size_t i = 0; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i], 0) << "pixel " << i / 4;
}

TEST_F(CompiledMeshGl, LoadReadsTheDatMemberForTheSourceName) {
  CompiledMeshFile damaged = triangle();
  // Index 5 is past the two texture vertices, so this member fails to parse, and its list must
  // draw nothing.
  damaged.textureFaces[0] = 5;
  // The member names are what compiledMeshMemberName gives for "car.ase" and "bad.ase"; car is
  // written with two sets and loaded with two sets.
  fixtures::TestArchive archive("compiled_load", {{"meshes\\car.dat", triangle().bytes(true)},
                                                  {"meshes\\bad.dat", damaged.bytes(false)}});
  CompiledMesh car;
  car.load("car.ase", true);
  ASSERT_NE(car.list, 0u);
  glColor3f(1, 1, 1);
  glCallList(car.list);
  const int n = testsupport::kGlTestSize;
  EXPECT_EQ(testsupport::readPixels(n / 4, n / 4, 1, 1)[0], 255);
  // 0.375 is the v of the only second-set texture vertex, current on unit 1 after the list runs.
  EXPECT_EQ(coordsOfUnit(1)[1], 0.375f);

  // Clears the car's lit triangle so that a 0 at the same pixel can only mean the bad list drew
  // nothing.
  glClear(GL_COLOR_BUFFER_BIT);
  CompiledMesh bad;
  bad.load("bad.ase", false);
  EXPECT_TRUE(glIsList(bad.list));
  glCallList(bad.list);
  EXPECT_EQ(testsupport::readPixels(n / 4, n / 4, 1, 1)[0], 0);
}

}  // namespace
}  // namespace render
