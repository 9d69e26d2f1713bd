// The generated car meshes as shipped in the built archive, read with the
// program's own readers: every body, shell and shadow parses with counts and
// indices that agree and compiles into a display list that draws; normals
// agree with the winding; the tyre's hub lines up with every wheel position;
// bodies keep clear of the tyres; the helmet sits in the cockpit opening;
// the second texture set follows the car's plan for the illumination.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/built_content.h"
#include "content/content_constants.h"
#include "content/mesh.h"
#include "gfx/gl_extensions.h"
#include "render/compiled_mesh.h"
#include "support/gl_test_context.h"

namespace {

using render::CompiledMeshData;
using V3 = std::array<float, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Wheel hubs where the car renderer places the wheels (model units):
// right front, left front, right rear, left rear; family A, then family B.
const float kWheels[2][4][3] = {
    {{165.022f, 331.336f, 71.487f}, {-168.752f, 331.336f, 71.487f}, {162.779f, -345.997f, 73.917f},
     {-161.661f, -345.997f, 73.917f}},
    {{158.922f, 337.24f, 72.724f}, {-159.85f, 337.24f, 72.724f}, {156.956f, -349.112f, 73.103f},
     {-156.062f, -349.112f, 73.103f}}};

struct BodyKind {
  const char* body;
  const char* shell;
  const char* shadow;
  int family;  // 0 = wheels A, 1 = wheels B
  float driverY, driverZ;
};
const BodyKind kKinds[3] = {{"car.ase", "rf.ase", "shadow.ase", 0, content::kDriverOffsetYA, 129.1917f},
                            {"car2.ase", "rf2.ase", "shadow2.ase", 1, content::kDriverOffsetYB, 133.1917f},
                            {"car3.ase", "rf3.ase", "shadow3.ase", 0, content::kDriverOffsetYA, 129.1917f}};

bool loadCompiled(const std::string& source, bool twoSets, CompiledMeshData& data, size_t* fileSize = nullptr) {
  const std::vector<std::uint8_t> bytes = contenttest::builtMember(render::compiledMeshMemberName(source));
  if (fileSize) *fileSize = bytes.size();
  return !bytes.empty() && render::parseCompiledMesh(bytes.data(), bytes.size(), twoSets, data);
}

bool loadStatic(const std::string& name, content::MeshData& data) {
  const std::vector<std::uint8_t> bytes = contenttest::builtMember("meshes\\" + name + ".dat");
  return !bytes.empty() && content::parseMesh(bytes.data(), bytes.size(), data);
}

V3 vertexOf(const CompiledMeshData& m, size_t face, int corner) {
  const std::int32_t i = m.faces[3 * face + static_cast<size_t>(corner)];
  return {m.vertices[3 * static_cast<size_t>(i)], m.vertices[3 * static_cast<size_t>(i) + 1],
          m.vertices[3 * static_cast<size_t>(i) + 2]};
}

TEST(CarMeshes, EveryCompiledMeshIsCompleteWithNormalsThatAgreeWithItsWinding) {
  struct Case {
    std::string source;
    bool twoSets;
  };
  std::vector<Case> cases;
  for (const BodyKind& k : kKinds) {
    cases.push_back({k.body, true});
    cases.push_back({k.shell, true});
    cases.push_back({k.shadow, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CompiledMeshData m;
    size_t size = 0;
    ASSERT_TRUE(loadCompiled(c.source, c.twoSets, m, &size)) << "missing or inconsistent in "
                                                             << contenttest::builtArchivePath();
    ASSERT_GT(m.faceCount(), 0u);
    // The file is exactly what its counts announce: written for the right
    // number of texture sets.
    const size_t words = 3 + (c.twoSets ? 1 : 0) + m.vertices.size() + m.faces.size() + m.textureFaces.size() +
                         m.textureVertices.size() + m.textureFaces2.size() + m.textureVertices2.size() +
                         m.normals.size();
    EXPECT_EQ(size, 4 * words);
    size_t outside = 0;
    for (float uv : m.textureVertices) outside += uv < 0.0f || uv > 1.0f ? 1 : 0;
    EXPECT_EQ(outside, 0u) << "texture coordinates off the picture";
    size_t agree = 0, corners = 0;
    for (size_t f = 0; f < m.faceCount(); ++f) {
      const V3 faceNormal = cross(sub(vertexOf(m, f, 1), vertexOf(m, f, 0)), sub(vertexOf(m, f, 2), vertexOf(m, f, 0)));
      for (int k = 0; k < 3; ++k) {
        const V3 n{m.normals[9 * f + 3 * k], m.normals[9 * f + 3 * k + 1], m.normals[9 * f + 3 * k + 2]};
        agree += dot(n, faceNormal) > 0 && std::fabs(std::sqrt(dot(n, n)) - 1.0f) < 1e-3f ? 1 : 0;
        ++corners;
      }
    }
    EXPECT_EQ(agree, corners) << "corner normals not of unit length or facing against their triangle";
  }
}

TEST(CarMeshes, TheProgramsReadersCompileEveryCarMeshIntoAListThatDraws) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  gfx::loadExtensions();
  data::setArchivePath(contenttest::builtArchivePath());
  for (const BodyKind& k : kKinds) {
    for (const auto& [name, twoSets] : {std::pair<const char*, bool>{k.body, true}, {k.shell, true}, {k.shadow, false}}) {
      SCOPED_TRACE(name);
      render::CompiledMesh mesh;
      mesh.load(name, twoSets);
      ASSERT_NE(mesh.list, 0u);
      // Seen from above, scaled into the window, the mesh covers pixels.
      testsupport::resetGlState();
      if (gfx::glExtensions().glActiveTextureARB) {
        gfx::glExtensions().glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        gfx::glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB);
      }
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(-700, 700, -700, 700, -1000, 1000);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      if (!twoSets) glScalef(2.7f, 2.7f, 2.7f);  // shadow units are larger
      glDisable(GL_CULL_FACE);
      glColor3f(1, 1, 1);
      glCallList(mesh.list);
      const std::vector<std::uint8_t> px = testsupport::readPixels(0, 0, testsupport::kGlTestSize, testsupport::kGlTestSize);
      size_t lit = 0;
      for (size_t i = 0; i < px.size(); i += 4) lit += px[i] > 128 ? 1 : 0;
      EXPECT_GT(lit, px.size() / 4 / 40);
    }
  }
  for (const char* name : {"wheel_pass0", "wheel_pass1", "helm"}) {
    SCOPED_TRACE(name);
    content::Mesh mesh;
    mesh.load(name);
    EXPECT_NE(mesh.displayList, 0u);
    EXPECT_GT(mesh.halfSize.z, 10.0f);
  }
}

TEST(CarMeshes, TheTyreTurnsAboutTheXAxisWithItsTreadOnTheGroundUnderEveryHub) {
  content::MeshData tyre, rim;
  ASSERT_TRUE(loadStatic("wheel_pass0", tyre));
  ASSERT_TRUE(loadStatic("wheel_pass1", rim));
  EXPECT_EQ(tyre.channelCount, 1u);
  EXPECT_EQ(rim.channelCount, 1u);
  ASSERT_TRUE(tyre.normalsPresent);
  // Axle along X through the origin: round in y and z.
  EXPECT_NEAR(tyre.boundsMin.y + tyre.boundsMax.y, 0.0f, 0.5f);
  EXPECT_NEAR(tyre.boundsMin.z + tyre.boundsMax.z, 0.0f, 0.5f);
  EXPECT_NEAR(tyre.boundsMax.y, tyre.boundsMax.z, 0.5f);
  const float radius = tyre.boundsMax.z;
  EXPECT_LT(tyre.boundsMax.x - tyre.boundsMin.x, radius);
  // Every hub stands a tyre radius above the ground (within 2.5 units,
  // about a centimetre).
  for (const auto& family : kWheels)
    for (const auto& hub : family) EXPECT_NEAR(hub[2], radius, 2.5f) << "hub at y " << hub[1];
  // The rim sits inside the tyre on its outer face (−X for a left wheel).
  EXPECT_LE(rim.boundsMax.z, radius);
  EXPECT_LT(rim.boundsMax.x, 0.0f);
  EXPECT_GE(rim.boundsMin.x, tyre.boundsMin.x);
}

TEST(CarMeshes, BodiesKeepClearOfTheTyres) {
  content::MeshData tyre;
  ASSERT_TRUE(loadStatic("wheel_pass0", tyre));
  const float radius = tyre.boundsMax.z, halfWidth = 0.5f * (tyre.boundsMax.x - tyre.boundsMin.x);
  const float rimRadius = 46.0f;  // inside it the upright and suspension meet the hub
  for (const BodyKind& k : kKinds) {
    SCOPED_TRACE(k.body);
    CompiledMeshData m;
    ASSERT_TRUE(loadCompiled(k.body, true, m));
    for (const auto& hub : kWheels[k.family]) {
      size_t inside = 0;
      for (size_t v = 0; v < m.vertices.size(); v += 3) {
        const float dx = m.vertices[v] - hub[0], dy = m.vertices[v + 1] - hub[1], dz = m.vertices[v + 2] - hub[2];
        const float r = std::sqrt(dy * dy + dz * dz);
        if (std::fabs(dx) < halfWidth && r > rimRadius && r < radius) ++inside;
      }
      EXPECT_EQ(inside, 0u) << "body points inside the tyre at hub " << hub[0] << ", " << hub[1];
    }
  }
}

// The height of the first body surface a ray straight down at (x, y) meets,
// or −1 when it meets none.
float surfaceBelow(const CompiledMeshData& m, float x, float y) {
  float best = -1;
  for (size_t f = 0; f < m.faceCount(); ++f) {
    const V3 a = vertexOf(m, f, 0), b = vertexOf(m, f, 1), c = vertexOf(m, f, 2);
    const float d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
    if (std::fabs(d) < 1e-6f) continue;  // edge on
    const float l0 = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / d;
    const float l1 = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / d;
    const float l2 = 1 - l0 - l1;
    if (l0 < 0 || l1 < 0 || l2 < 0) continue;
    best = std::max(best, l0 * a[2] + l1 * b[2] + l2 * c[2]);
  }
  return best;
}

TEST(CarMeshes, TheHelmetSitsInTheCockpitOpeningWithItsHeadAboveTheRim) {
  content::MeshData helmet;
  ASSERT_TRUE(loadStatic("helm", helmet));
  const float hx = std::max(-helmet.boundsMin.x, helmet.boundsMax.x);
  const float hy = std::max(-helmet.boundsMin.y, helmet.boundsMax.y);
  for (const BodyKind& k : kKinds) {
    SCOPED_TRACE(k.body);
    CompiledMeshData m;
    ASSERT_TRUE(loadCompiled(k.body, true, m));
    const float x0 = 0.0388f, y0 = k.driverY;
    const float bottom = k.driverZ + helmet.boundsMin.z, top = k.driverZ + helmet.boundsMax.z;
    // Open above the whole footprint of the helmet: nothing of the body
    // over or in it.
    for (float u = -1; u <= 1.01f; u += 0.25f)
      for (float v = -1; v <= 1.01f; v += 0.25f) {
        if (u * u + v * v > 1) continue;
        EXPECT_LT(surfaceBelow(m, x0 + u * hx, y0 + v * hy), bottom) << "covered at " << u << ", " << v;
      }
    // The cockpit's sides and its back rise above the helmet's lower edge,
    // and the head shows above the side rims.
    const float margin = 35;
    for (float side : {-1.0f, 1.0f}) {
      const float rim = surfaceBelow(m, x0 + side * (hx + margin), y0);
      EXPECT_GT(rim, bottom) << "side " << side;
      EXPECT_LT(rim, top) << "side " << side;
    }
    EXPECT_GT(surfaceBelow(m, x0, y0 - hy - margin), bottom) << "behind";
  }
}

TEST(CarMeshes, SecondTextureSetIsThePlanInUnitsTheBodyPassTurnsIntoLightMapCoordinates) {
  // The body pass scales set 1 by 0.003 into light-map units; a model unit
  // is 0.0011 world units and the light map is 306.049 world units high.
  const float perModelUnit = 0.0011f / content::kLightMapHeight / 0.003f;
  for (const BodyKind& k : kKinds) {
    for (const char* name : {k.body, k.shell}) {
      SCOPED_TRACE(name);
      CompiledMeshData m;
      ASSERT_TRUE(loadCompiled(name, true, m));
      size_t off = 0;
      for (size_t f = 0; f < m.faceCount(); ++f) {
        for (int c = 0; c < 3; ++c) {
          const V3 p = vertexOf(m, f, c);
          const size_t t = static_cast<size_t>(m.textureFaces2[3 * f + static_cast<size_t>(c)]);
          const bool onPlan = std::fabs(m.textureVertices2[2 * t] - p[0] * perModelUnit) < 1e-5f &&
                            std::fabs(m.textureVertices2[2 * t + 1] - p[1] * perModelUnit) < 1e-5f;
          off += onPlan ? 0 : 1;
        }
      }
      EXPECT_EQ(off, 0u) << "corners whose second coordinates are not their plan position";
    }
  }
}

}  // namespace
