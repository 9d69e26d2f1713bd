#include "content/composition_script.h"

#include <gtest/gtest.h>

#include "data/data_file.h"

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

}  // namespace
}  // namespace content
