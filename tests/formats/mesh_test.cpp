/*
 * Checks parseMesh on byte layouts built with MeshFile, compileMesh's display lists against the GL
 * state and pixels they leave, and Mesh::load and draw through a test archive. The parse tests
 * show fields read in file order, channels past the second skipped, normals turned by minus the
 * object rotation, and inconsistent counts, indices or truncated files rejected. The GL tests need
 * the test window from SetUp and rely on TearDown to reset state between tests. In the draw tests,
 * the first byte of a read pixel is compared against 255 where the triangle drew and 0 where it
 * did not.
 */
#include "content/mesh.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "maths/frustum.h"
#include "formats/content_fixtures.h"
#include "formats/test_archive.h"
#include "gfx/gl_extensions.h"
#include "support/gl_test_context.h"

namespace content {
namespace {

using fixtures::Bytes;
using fixtures::MeshFile;

// Serialises the fixture and parses the bytes, so MeshFile::bytes defines exactly what parseMesh
// receives.
bool parse(const MeshFile& file, MeshData& data) {
  const Bytes bytes = file.bytes();
  return parseMesh(bytes.data(), bytes.size(), data);
}

// The triangle with two texture channels, colours and normals.
MeshFile fullMesh() {
  MeshFile m = fixtures::triangleMesh();
  // Channel 0 has three uv pairs indexed 0, 1, 2. Channel 1 has a single pair that every corner
  // uses through index 0.
  m.channels = {{3, {0, 0, 1, 0, 0, 1}, {0, 1, 2}}, {1, {0.5f, 0.25f}, {0, 0, 0}}};
  m.coloursFlag = 1;
  m.colourCount = 2;
  m.colours = {1, 0, 0, 0, 1, 0};
  // Each corner picks one of the two colours: red (0) or green (1).
  m.colourIndices = {1, 0, 1};
  m.normalsFlag = 1;
  m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  return m;
}

TEST(MeshFile, ReadsEveryPartInOrder) {
  MeshData data;
  ASSERT_TRUE(parse(fullMesh(), data));
  EXPECT_EQ(data.vertices, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(data.faces, (std::vector<std::uint32_t>{0, 1, 2}));
  // channelCount is the count from the file, while channels holds at most two, as the next test
  // shows.
  EXPECT_EQ(data.channelCount, 2u);
  ASSERT_EQ(data.channels.size(), 2u);
  EXPECT_EQ(data.channels[1].uv, (std::vector<float>{0.5f, 0.25f}));
  EXPECT_EQ(data.colourIndices, (std::vector<std::uint32_t>{1, 0, 1}));
  EXPECT_EQ(data.normals.size(), 9u);
  EXPECT_FLOAT_EQ(data.boundsMax.y, 1);
}

TEST(MeshFile, ChannelsPastTheSecondAndEmptyChannelsAreSteppedOver) {
  MeshFile m = fixtures::triangleMesh();
  // The third channel's indices (7) are out of range, yet parsing succeeds, so channels past the
  // second are skipped without being checked.
  m.channels = {{0, {}, {}}, {1, {0.5f, 0.5f}, {0, 0, 0}}, {1, {9, 9}, {7, 7, 7}}};
  m.bounds = {1, 2, 3, 4, 5, 6};
  MeshData data;
  ASSERT_TRUE(parse(m, data));
  // The count from the file stays 3 even though only two channels are kept.
  EXPECT_EQ(data.channelCount, 3u);
  ASSERT_EQ(data.channels.size(), 2u);
  EXPECT_TRUE(data.channels[0].uv.empty());
  EXPECT_EQ(data.channels[1].uv, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(data.boundsMin.x, 1);
  EXPECT_FLOAT_EQ(data.boundsMax.z, 6);
}

TEST(MeshFile, ColoursFlaggedButNoneGivenMeansNoColours) {
  MeshFile m = fixtures::triangleMesh();
  m.coloursFlag = 1;
  m.colourCount = 0;
  MeshData data;
  ASSERT_TRUE(parse(m, data));
  // coloursPresent follows the flag even though there is no colour data.
  EXPECT_TRUE(data.coloursPresent);
  EXPECT_TRUE(data.colours.empty());
}

TEST(MeshFile, NormalsAreTurnedByMinusTheObjectRotation) {
  MeshFile m = fixtures::triangleMesh();
  m.axis = {0, 0, 1};
  // π/2 radians about z. Turning by −π/2 sends (x, y) to (y, −x), so (1, 0, 0) becomes (0, −1, 0)
  // and (0, 1, 0) becomes (1, 0, 0), which matches the expected array.
  m.angle = 3.14159265f / 2;
  m.normalsFlag = 1;
  m.normals = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  MeshData data;
  ASSERT_TRUE(parse(m, data));
  const float expected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(data.normals[i], expected[i], 1e-5f) << i;
}

TEST(MeshFile, RejectsFilesThatDoNotFit) {
  struct Case {
    const char* what;
    MeshFile file;
  };
  std::vector<Case> cases;
  // Each case starts from a valid fullMesh and changes one thing, so only that change can cause
  // the rejection.
  auto add = [&](const char* what, auto change) {
    MeshFile m = fullMesh();
    change(m);
    cases.push_back({what, m});
  };
  add("more vertices than data", [](MeshFile& m) { m.vertexCount = 4; });
  // 0xFFFFFFFF vertices of three floats each need far more bytes than the file holds.
  add("a huge vertex count", [](MeshFile& m) { m.vertexCount = 0xFFFFFFFF; });
  // 0x40000000 faces × 12 bytes is 3 × 2^32, a byte size that wraps to 0 in 32-bit arithmetic.
  add("a huge face count", [](MeshFile& m) { m.faceCount = 0x40000000; });
  // Index 3 equals the vertex count, so it is the first index out of range; the later cases
  // likewise each go one past their array.
  add("vertex index out of range", [](MeshFile& m) { m.faces[2] = 3; });
  add("texture index out of range", [](MeshFile& m) { m.channels[0].indices[1] = 3; });
  add("second channel index out of range", [](MeshFile& m) { m.channels[1].indices[0] = 1; });
  add("colour index out of range", [](MeshFile& m) { m.colourIndices[0] = 2; });
  // The normals flag stays set with no normals written, so the file is nine floats short.
  add("normals missing", [](MeshFile& m) { m.normals.clear(); });
  add("bounds cut short", [](MeshFile& m) { m.bounds.resize(5); });
  // A channel count of 1000, with only three uv pairs and three indices written.
  add("texture count beyond data", [](MeshFile& m) { m.channels[0].count = 1000; });
  // What remains is only the angle, the counts and the flags: 24 bytes in all.
  add("no header", [](MeshFile& m) {
    m = MeshFile{};
    m.position.clear();
    m.axis.clear();
    m.bounds.clear();
  });
  for (const Case& c : cases) {
    MeshData data;
    EXPECT_FALSE(parse(c.file, data)) << c.what;
  }
  Bytes bytes = fullMesh().bytes();
  // Every prefix of the valid file in 4-byte steps, including zero bytes, must fail.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 4) {
    MeshData data;
    EXPECT_FALSE(parseMesh(bytes.data(), cut, data)) << cut << " bytes";
  }
  // A null pointer with size 0 must fail as well.
  EXPECT_FALSE(parseMesh(nullptr, 0, *std::make_unique<MeshData>()));
}

// ------------------------------------------------------------ GL
class MeshGl : public ::testing::Test {
 protected:
  // The window gives a GL context. The extensions must be loaded before the multitexture calls in
  // callWithSentinels.
  void SetUp() override {
    ASSERT_NE(testsupport::glTestWindow(), 0u);
    gfx::loadExtensions();
  }
  void TearDown() override { testsupport::resetGlState(); }

  // Sets sentinels, calls the list, and records what the list left current.
  void callWithSentinels(std::uint32_t list) {
    // The sentinels (grey half alpha, normal 7, coordinates 9) differ from anything the meshes
    // send, so an unchanged value shows the list never set it.
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    glNormal3f(7, 7, 7);
    for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) gfx::glExtensions().glMultiTexCoord2fARB(unit, 9, 9);
    glCallList(list);
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    glGetFloatv(GL_CURRENT_NORMAL, normal.data());
    // Unit 0 is read last so that it is the active unit afterwards.
    for (int unit = 1; unit >= 0; --unit) {
      gfx::glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB + unit);
      glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords[unit].data());
    }
  }

  std::array<GLfloat, 4> colour{}, coords[2]{};
  std::array<GLfloat, 3> normal{};
};

MeshData parsed(const MeshFile& file) {
  MeshData data;
  EXPECT_TRUE(parse(file, data));
  return data;
}

TEST_F(MeshGl, TwoChannelsGoToTextureUnitsZeroAndOne) {
  const std::uint32_t list = compileMesh(parsed(fullMesh()));
  callWithSentinels(list);
  // The last corner sent: channel 0 vertex 2, channel 1 vertex 0, colour 1, normal (0, 0, 1).
  EXPECT_EQ(coords[0][0], 0);
  EXPECT_EQ(coords[0][1], 1);
  EXPECT_EQ(coords[1][0], 0.5f);
  EXPECT_EQ(coords[1][1], 0.25f);
  EXPECT_EQ(colour, (std::array<GLfloat, 4>{0, 1, 0, 1}));
  EXPECT_EQ(normal, (std::array<GLfloat, 3>{0, 0, 1}));
}

TEST_F(MeshGl, OneChannelIsTheOrdinaryTextureCoordinateAndAbsentPartsAreNotSent) {
  MeshFile m = fixtures::triangleMesh();
  // Indices 1, 1, 2: the last corner takes pair 2, (0.25, 0.75).
  m.channels = {{3, {0.125f, 0, 1, 0, 0.25f, 0.75f}, {1, 1, 2}}};
  m.coloursFlag = 1;  // flagged, but with no colours
  const std::uint32_t list = compileMesh(parsed(m));
  callWithSentinels(list);
  EXPECT_EQ(coords[0][0], 0.25f);
  EXPECT_EQ(coords[0][1], 0.75f);
  EXPECT_EQ(coords[1][0], 9);  // unit 1 untouched
  EXPECT_EQ(colour, (std::array<GLfloat, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(normal, (std::array<GLfloat, 3>{7, 7, 7}));

  m.channels.clear();  // M = 0: no texture coordinate at all
  callWithSentinels(compileMesh(parsed(m)));
  EXPECT_EQ(coords[0][0], 9);
}

TEST_F(MeshGl, CompiledTrianglesDrawWhereTheVerticesSayAndLeaveTheMatricesAlone) {
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(-1, -1, 0);  // the triangle covers the window's lower-left half
  // compileMesh must leave the modelview matrix and the matrix mode as it found them.
  GLfloat before[16], after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  MeshFile m = fixtures::triangleMesh();
  // Legs of length 2. After the −1 translation the corners are (−1, −1), (1, −1) and (−1, 1).
  m.vertices = {0, 0, 0, 2, 0, 0, 0, 2, 0};
  const std::uint32_t list = compileMesh(parsed(m));
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  EXPECT_EQ(std::vector<GLfloat>(before, before + 16), std::vector<GLfloat>(after, after + 16));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  glColor3f(1, 1, 1);
  glCallList(list);
  const int n = testsupport::kGlTestSize;
  EXPECT_EQ(testsupport::readPixels(n / 4, n / 4, 1, 1)[0], 255);
  EXPECT_EQ(testsupport::readPixels(n * 3 / 4, n * 3 / 4, 1, 1)[0], 0);
}

TEST_F(MeshGl, LoadKeepsTheBoxAndDrawsOnlyWhenItIsInView) {
  MeshFile m = fixtures::triangleMesh();
  m.vertices = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
  // A box from (−1, −2, −3) to (1, 2, 3) gives half sizes 1, 2, 3 and a centre of 0.
  m.bounds = {-1, -2, -3, 1, 2, 3};
  MeshFile damaged = m;
  // Face index 7 is out of range, so parsing bad.dat fails.
  damaged.faces[0] = 7;
  // The names show that load("tri") reads the member meshes\tri.dat.
  fixtures::TestArchive archive("mesh_load", {{"meshes\\tri.dat", m.bytes()}, {"meshes\\bad.dat", damaged.bytes()}});

  Mesh mesh;
  mesh.load("tri");
  EXPECT_EQ(mesh.bounds[0].y, -2);
  EXPECT_EQ(mesh.bounds[1].z, 3);
  EXPECT_EQ(mesh.halfSize.x, 1);
  EXPECT_EQ(mesh.halfSize.y, 2);
  EXPECT_EQ(mesh.halfSize.z, 3);
  EXPECT_EQ(mesh.center.x, 0);
  EXPECT_EQ(mesh.center.y, 0);
  EXPECT_EQ(mesh.center.z, 0);

  const int n = testsupport::kGlTestSize;
  const maths::Matrix4 identity = maths::identityMatrix();
  maths::Matrix4 lookingAway = identity;
  // Element 12 is the x translation in the column-major matrix.
  lookingAway[12] = 10;  // the view moved 10 units along x: the box is outside
  glColor3f(1, 1, 1);
  maths::viewFrustum().extractPlanes(identity, lookingAway);
  mesh.draw();
  EXPECT_EQ(testsupport::readPixels(n / 4, n / 4, 1, 1)[0], 0);
  maths::viewFrustum().extractPlanes(identity, identity);
  mesh.draw();
  EXPECT_EQ(testsupport::readPixels(n / 4, n / 4, 1, 1)[0], 255);

  // A damaged or missing member: an empty list and a zero box.
  for (const char* name : {"bad", "absent"}) {
    glClear(GL_COLOR_BUFFER_BIT);
    Mesh empty;
    empty.load(name);
    // Even a failed or absent load leaves a valid, empty display list, which draws nothing.
    EXPECT_TRUE(glIsList(empty.displayList)) << name;
    EXPECT_EQ(empty.halfSize.x, 0) << name;
    EXPECT_EQ(empty.bounds[1].z, 0) << name;
    empty.draw();
    EXPECT_EQ(testsupport::readPixels(n / 4, n / 4, 1, 1)[0], 0) << name;
  }
}

}  // namespace
}  // namespace content
