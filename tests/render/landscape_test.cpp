// The two scenery scripts land in their own compositions.
#include "render/landscape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"
#include "support/gl_test_context.h"

namespace render {
namespace {

TEST(Landscape, LoadsLandIntoTheLandscapeAndTestIntoTheScenery) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  data::ScratchDir dir("landscape");
  const std::string archive = dir.path() + "/data.rar";
  auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // land.txt holds two render blocks and test.txt one; the expected group counts below follow from
  // that.
  ASSERT_TRUE(data::writeRarArchive(archive,
                                    {{"land.txt", text("land\nrender\n{\n}\nrender\n{\n}\nend\n")},
                                     {"test.txt", text("scenery\nrender\n{\n}\nend\n")}},
                                    data::RarWriteOptions{}));
  // The archive path is switched only around loadCompositions and then restored, so later tests
  // read the previous archive.
  const std::string previous = data::archivePath();
  data::setArchivePath(archive);
  loadCompositions();
  data::setArchivePath(previous);
  EXPECT_EQ(landscapeComposition().groups.size(), 2u);
  EXPECT_EQ(sceneryComposition().groups.size(), 1u);
  // The compositions outlive this test, so their groups are cleared here.
  landscapeComposition().groups.clear();
  sceneryComposition().groups.clear();
}

}  // namespace
}  // namespace render
