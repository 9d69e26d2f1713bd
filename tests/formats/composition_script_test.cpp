#include "content/composition_script.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "maths/frustum.h"
#include "data/data_file.h"
#include "formats/content_fixtures.h"
#include "formats/test_archive.h"
#include "gfx/gl_extensions.h"
#include "support/gl_test_context.h"

namespace content {
namespace {

using Kind = GroupLine::Kind;

std::vector<GroupDescription> read(const std::string& text) {
  data::DataFile file;
  file.openMemory(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
  return readCompositionScript(file);
}

// "kind:name:count" per line, for compact comparisons.
std::vector<std::string> summary(const GroupDescription& group) {
  std::vector<std::string> lines;
  for (const GroupLine& line : group.lines) {
    const char* kind = line.kind == Kind::Technique ? "technique" : line.kind == Kind::Mesh ? "mesh" : "collect";
    lines.push_back(std::string(kind) + ":" + line.name + ":" + std::to_string(line.count));
  }
  return lines;
}

TEST(CompositionScript, ReadsGroupsInFileOrder) {
  const auto groups = read(
      "Landscape\r\n"
      "render\n{\n  technique ground\n  mesh hill 3\n  collect tree 12\n}\n"
      "# between groups\n\n"
      "render\n{\ntechnique glass\ntechnique glass_pass2\nmesh house\n}\n"
      "end\n");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(summary(groups[0]), (std::vector<std::string>{"technique:ground:0", "mesh:hill:0", "collect:tree:12"}));
  EXPECT_EQ(summary(groups[1]),
            (std::vector<std::string>{"technique:glass:0", "technique:glass_pass2:0", "mesh:house:0"}));
}

TEST(CompositionScript, TitleLineIsSkippedEvenWhenItSaysRender) {
  const auto groups = read("render\n{\nmesh a\n}\nrender\n{\nmesh b\n}\nend\n");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(summary(groups[0]), (std::vector<std::string>{"mesh:b:0"}));
}

TEST(CompositionScript, EndingsAndUnclosedGroups) {
  EXPECT_TRUE(read("end\nrender\n{\nmesh a\n}\n").empty());       // end as the title line
  EXPECT_TRUE(read("title\nend\nrender\n{\nmesh a\n}\n").empty());
  EXPECT_TRUE(read("title\nrender\n{\nmesh a\n").empty());         // never closed: dropped
  EXPECT_TRUE(read("").empty());
  // A group closed on the last line, without a line feed, is kept.
  EXPECT_EQ(read("title\nrender\n{\nmesh a\n}").size(), 1u);
}

TEST(CompositionScript, InsideAGroupOnlyKnownLinesCount) {
  const auto groups = read("t\nrender\n{\nrender\nMesh x\nmesh\ncollect few\nend\nmeshy 2\n}\nend\n");
  ASSERT_EQ(groups.size(), 1u);
  // "render" does not nest, "end" does not end inside a group, "mesh" alone
  // and "collect" without a count add nothing; "meshy 2" reads as mesh "y".
  EXPECT_EQ(summary(groups[0]), (std::vector<std::string>{"mesh:y:0"}));
}

TEST(CompositionScript, CollectNamesCountFromOneWithTwoDigitsBelowTen) {
  EXPECT_EQ(collectNames("tree", 12),
            (std::vector<std::string>{"tree01", "tree02", "tree03", "tree04", "tree05", "tree06", "tree07", "tree08",
                                      "tree09", "tree10", "tree11", "tree12"}));
  EXPECT_TRUE(collectNames("tree", 0).empty());
  EXPECT_TRUE(collectNames("tree", -3).empty());
  EXPECT_EQ(collectNames("p", 100).back(), "p100");
}

// A flat quad from (x0, -1) to (x1, 1) with one texture channel.
fixtures::Bytes quad(float x0, float x1) {
  fixtures::MeshFile m;
  m.vertexCount = 4;
  m.faceCount = 2;
  m.vertices = {x0, -1, 0, x1, -1, 0, x1, 1, 0, x0, 1, 0};
  m.faces = {0, 1, 2, 0, 2, 3};
  m.channels = {{1, {0.5f, 0.5f}, {0, 0, 0, 0, 0, 0}}};
  m.bounds = {x0, -1, 0, x1, 1, 0};
  return m.bytes();
}

TEST(CompositionScriptGl, LoadsAndDrawsEveryGroupWithItsTechnique) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  gfx::loadExtensions();
  fixtures::TestArchive archive(
      "script_draw",
      {{"land.txt", fixtures::text("Landscape\nrender\n{\ntechnique red\nmesh left 0\n}\n"
                                   "render\n{\ncollect strip 2\n}\nend\n")},
       {"technique\\red", fixtures::text("texture 0 red.jpg\n2sided\nend\n")},
       {"textures\\red.jpg", fixtures::solidJpeg(4, 4, 255, 0, 0)},
       {"meshes\\left.dat", quad(-1, 0)},
       {"meshes\\strip01.dat", quad(0, 0.5f)},
       {"meshes\\strip02.dat", quad(0.5f, 1)}});
  CompositionScript script;
  script.load("land.txt");
  ASSERT_EQ(script.groups.size(), 2u);
  EXPECT_EQ(script.groups[0].meshes.count(), 1u);
  EXPECT_EQ(script.groups[1].meshes.count(), 2u);
  EXPECT_NE(script.groups[0].technique.textures[0].id, 0u);

  const maths::Matrix4 identity = maths::identityMatrix();
  maths::viewFrustum().extractPlanes(identity, identity);
  glColor3f(0, 0, 1);
  script.draw();
  // The second group has no technique line: drawn untextured in white, with
  // depth test and writes on (and culling, which these quads pass).
  const int n = testsupport::kGlTestSize;
  const std::vector<std::uint8_t> left = testsupport::readPixels(n / 4, n / 2, 1, 1);
  const std::vector<std::uint8_t> right = testsupport::readPixels(n * 7 / 8, n / 2, 1, 1);
  EXPECT_GE(left[0], 250);  // red, from a JPEG
  EXPECT_LE(left[1], 5);
  EXPECT_LE(left[2], 5);
  EXPECT_EQ(std::vector<int>(right.begin(), right.begin() + 3), (std::vector<int>{255, 255, 255}));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  testsupport::resetGlState();
}

// A mesh named again, in the same script or the other one, is the one
// already compiled: the same display list, drawn wherever it is named.
TEST(CompositionScriptGl, AMeshNamedAgainIsCompiledOnceAndDrawnEachTime) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  gfx::loadExtensions();
  fixtures::TestArchive archive(
      "script_shared_meshes",
      {{"land.txt", fixtures::text("L\nrender\n{\nmesh left 0\ncollect strip 2\n}\n"
                                   "render\n{\ncollect strip 2\nmesh left 0\nmesh left 0\n}\nend\n")},
       {"test.txt", fixtures::text("T\nrender\n{\nmesh left 0\n}\nend\n")},
       {"meshes\\left.dat", quad(-1, 0)},
       {"meshes\\strip01.dat", quad(0, 0.5f)},
       {"meshes\\strip02.dat", quad(0.5f, 1)}});
  MeshCache cache;
  CompositionScript scenery;
  CompositionScript landscape;
  scenery.load("test.txt", cache);
  landscape.load("land.txt", cache);
  EXPECT_EQ(cache.size(), 3u);
  ASSERT_EQ(landscape.groups.size(), 2u);
  const std::vector<Mesh>& first = landscape.groups[0].meshes.meshes;
  const std::vector<Mesh>& second = landscape.groups[1].meshes.meshes;
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 4u);
  const std::uint32_t left = scenery.groups.at(0).meshes.meshes.at(0).displayList;
  EXPECT_NE(left, 0u);
  EXPECT_TRUE(glIsList(left));
  EXPECT_EQ(first[0].displayList, left);
  EXPECT_EQ(second[2].displayList, left);
  EXPECT_EQ(second[3].displayList, left);
  EXPECT_EQ(second[0].displayList, first[1].displayList);  // strip01
  EXPECT_EQ(second[1].displayList, first[2].displayList);  // strip02
  EXPECT_NE(first[1].displayList, first[2].displayList);
  EXPECT_EQ(second[3].center.x, -0.5f);  // each copy keeps its box for culling

  // Every reference draws: the left half from the scenery, the right half
  // from the landscape's second group alone.
  const maths::Matrix4 identity = maths::identityMatrix();
  maths::viewFrustum().extractPlanes(identity, identity);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(1, 1, 1);
  scenery.draw();
  CompositionScript secondGroup;
  secondGroup.groups.push_back(landscape.groups[1]);
  secondGroup.draw();
  const int n = testsupport::kGlTestSize;
  EXPECT_EQ(testsupport::readPixels(n / 4, n / 2, 1, 1)[0], 255);
  EXPECT_EQ(testsupport::readPixels(n * 5 / 8, n / 2, 1, 1)[0], 255);
  EXPECT_EQ(testsupport::readPixels(n * 7 / 8, n / 2, 1, 1)[0], 255);
  testsupport::resetGlState();
}

TEST(CompositionScriptGl, MissingScriptYieldsNoGroups) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  fixtures::TestArchive archive("script_missing", {{"test.txt", fixtures::text("t\nrender\n{\n}\nend\n")}});
  CompositionScript script;
  script.load("land.txt");
  EXPECT_TRUE(script.groups.empty());
  script.load("test.txt");
  EXPECT_EQ(script.groups.size(), 1u);
}

// A count no archive could hold is bounded by the archive's member count:
// no huge allocation, no endless lookups.
TEST(CompositionScriptGl, CollectCountIsBoundedByTheArchive) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  fixtures::TestArchive archive("script_collect",
                                {{"land.txt", fixtures::text("L\nrender\n{\ncollect strip 2000000000\n}\nend\n")},
                                 {"meshes\\strip01.dat", quad(0, 0.5f)},
                                 {"meshes\\strip02.dat", quad(0.5f, 1)}});
  CompositionScript script;
  script.load("land.txt");
  ASSERT_EQ(script.groups.size(), 1u);
  EXPECT_EQ(script.groups[0].meshes.count(), 3u);  // as many as the archive has members
  testsupport::resetGlState();
}

}  // namespace
}  // namespace content
